/*
 * Draws a form's frame either as a plain raised surface or as frosted glass, switching with the
 * width of the window. For glass, the part of the page background behind the card is cut out,
 * shrunk and blurred, then composed with a veil and a border into one picture. Both the blurred
 * backdrop and the composed picture are kept under string keys, so a repaint with nothing changed
 * only copies pixels. A change of mode or palette picks the shadows again and asks for a repaint.
 */
#include "widgets/app_form_card.h"

#include "config/app_colors.h"
#include "config/app_depth.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "widgets/alpha_blur.h"
#include "widgets/animations/depth_effect.h"
#include "widgets/box_decoration_painter.h"
#include "widgets/depth_background.h"
#include "widgets/theme_events.h"
#include "widgets/window_size_watcher.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The backdrop is blurred at a quarter of its size: the same picture at a
// fraction of the work.
constexpr int kBackdropReduction = 4;

// Built anew on each call, and used for both the shadows and the body so that the two match.
BoxDecoration plainSurface() {
    return AppDepth::surface(2, AppFormCard::kRadius, std::nullopt, 1.5);
}

// Walks up the parents to the nearest background; null when the card stands on none, and the glass
// is then drawn without a backdrop.
DepthBackground* backgroundBehind(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto* background = qobject_cast<DepthBackground*>(w)) {
            return background;
        }
    }
    return nullptr;
}

}  // namespace

AppFormCard::AppFormCard(QWidget* child, int width, QWidget* parent)
    : QWidget(parent), m_child(child) {
    setFixedWidth(width);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
    }
    DepthEffect::of(this)->setShadowRadius(kRadius);
    // Needed here because setGlass returns early while the mode stays at its initial plain value.
    refreshShadows();
    // The window's width decides, not the card's, which is fixed: 799 gives the plain surface, 800
    // the glass.
    WindowSizeWatcher::attach(this,
                              [this](QSize window) { setGlass(window.width() >= kWideWindow); });
}

void AppFormCard::setGlass(bool glass) {
    if (glass == m_glass) {
        return;
    }
    m_glass = glass;
    refreshShadows();
    update();
}

void AppFormCard::refreshShadows() {
    DepthEffect::of(this)->setShadows(m_glass ? AppDepth::shadows(3) : plainSurface().shadows);
}

void AppFormCard::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refreshShadows();
        update();
    }
}

// Returns the blurred piece of background under the card, or a null pixmap when there is no
// background or it has no picture yet. The work is redone only when the background picture, the
// card's place on it or the card's size changes.
QPixmap AppFormCard::blurredBackdrop() {
    DepthBackground* background = backgroundBehind(this);
    if (!background) {
        return {};
    }
    const QPixmap picture = background->picture();
    if (picture.isNull()) {
        return {};
    }
    const QPoint origin = mapTo(background, QPoint(0, 0));
    // Qt gives a pixmap a new cache key when its content changes, so a redrawn background of the
    // same size still misses the cache.
    const QString key = QStringLiteral("%1:%2,%3:%4x%5")
                            .arg(picture.cacheKey())
                            .arg(origin.x())
                            .arg(origin.y())
                            .arg(width())
                            .arg(height());
    if (key == m_backdropKey) {
        return m_backdrop;
    }
    // The picture is cut in device pixels while the card is measured in logical ones. At ratio 2,
    // a 400 by 300 card at (100, 50) cuts 800 by 600 from (200, 100), which shrinks to 200 by 150.
    const qreal dpr = picture.devicePixelRatio();
    const QRect source(QPointF(origin * dpr).toPoint(), QSizeF(size() * dpr).toSize());
    QImage part =
        picture.copy(source).toImage().scaled(std::max(1, source.width() / kBackdropReduction),
                                              std::max(1, source.height() / kBackdropReduction),
                                              Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The blur radius shrinks with the picture: at ratio 2 it is 18 * 2 / 4 = 9, which looks like
    // 18 logical pixels once stretched back.
    blurImage(part, kBlurSigma * dpr / kBackdropReduction);
    m_backdrop = QPixmap::fromImage(part);
    m_backdropKey = key;
    return m_backdrop;
}

void AppFormCard::paintGlass(QPainter& painter) {
    const QRectF box = rect();
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.save();
    // The clip keeps the square backdrop inside the rounded corners; restoring the painter
    // afterwards leaves the border unclipped.
    painter.setClipPath(path);
    const QPixmap backdrop = blurredBackdrop();
    if (!backdrop.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(box, backdrop, QRectF(backdrop.rect()));
    }
    QLinearGradient veil(box.topLeft(), box.bottomRight());
    if (isDarkNow()) {
        veil.setColorAt(0, AppColors::withOpacity(0xFF13161E, 0.82));
        veil.setColorAt(1, AppColors::withOpacity(0xFF0B0D12, 0.88));
    } else {
        veil.setColorAt(0, AppColors::withOpacity(0xFFFFFFFF, 0.88));
        veil.setColorAt(1, AppColors::withOpacity(0xFFE8EEF5, 0.82));
    }
    painter.fillPath(path, veil);
    painter.restore();
    const qreal w = 1.5;
    QPainterPath edge;
    // A pen straddles its path, so the path moves in by half the width, 0.75, and the radius drops
    // to 19.25. The whole stroke then lies inside the card.
    edge.addRoundedRect(box.adjusted(w / 2, w / 2, -w / 2, -w / 2), kRadius - w / 2,
                        kRadius - w / 2);
    painter.setPen(QPen(AppTokens::formBorder(), w));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(edge);
}

QPixmap AppFormCard::glassPicture() {
    const QPixmap backdrop = blurredBackdrop();
    // The theme is part of the key because the veil's colours depend on it even when the backdrop
    // stays the same.
    const QString key = QStringLiteral("%1:%2x%3:%4")
                            .arg(backdrop.cacheKey())
                            .arg(width())
                            .arg(height())
                            .arg(isDarkNow() ? 1 : 0);
    if (key != m_glassKey || m_glassPicture.isNull()) {
        // Composed once per backdrop: what lies above the card repaints
        // often, and then only copies its part of the glass.
        const qreal dpr = devicePixelRatioF();
        QPixmap picture(size() * dpr);
        // With the ratio set, paintGlass can draw in logical coordinates and still fill every
        // device pixel.
        picture.setDevicePixelRatio(dpr);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlass(painter);
        painter.end();
        m_glassPicture = picture;
        m_glassKey = key;
    }
    return m_glassPicture;
}

void AppFormCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_glass) {
        painter.drawPixmap(0, 0, glassPicture());
    } else {
        BoxDecorationPainter::paintBody(painter, rect(), plainSurface());
    }
}
