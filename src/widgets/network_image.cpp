/*
 * Shows one picture through a small state machine: setUrl picks the state, fetch waits for the
 * shared loader and reports back, and setState runs the animations, repaints and tells listeners.
 * Painting only reads the current state. A generation number ties each fetch to the URL that
 * started it, so a late answer cannot replace a newer picture.
 */
#include "widgets/network_image.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/network_image_loader.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

constexpr int kRingSize = 20;
constexpr int kRingTurnMs = 1400;

}  // namespace

NetworkImage::NetworkImage(QWidget* parent)
    : QWidget(parent), m_failed(AppIcons::kBrokenImage), m_fade(kFadeMs), m_spin(kRingTurnMs) {
    connect(&m_fade, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_spin, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void NetworkImage::setCornerRadius(qreal radius) {
    m_radius = radius;
    update();
}

void NetworkImage::setFit(Fit fit) {
    m_fit = fit;
    update();
}

void NetworkImage::setPlaceholderGlyph(std::optional<char32_t> glyph) {
    m_placeholder = glyph;
    update();
}

void NetworkImage::setFailedGlyph(std::optional<char32_t> glyph) {
    m_failed = glyph;
    update();
}

void NetworkImage::setUrl(const QString& url) {
    // The same URL is not loaded again, even after it failed. To retry it, set an empty URL first.
    if (url == m_url && m_state != State::Empty) {
        return;
    }
    m_url = url;
    m_image = QImage();
    // Raised for an empty URL too, so that a load still under way is dropped when its answer
    // comes.
    ++m_generation;
    if (url.isEmpty()) {
        setState(State::Empty);
        return;
    }
    // Must precede fetch: a picture in the memory cache arrives without any wait, and Loading set
    // afterwards would overwrite Loaded.
    setState(State::Loading);
    fetch(QPointer<NetworkImage>(this), url, m_generation);
}

// Static, with its parameters held by value, because the view may be destroyed during the wait.
// The pointer is then null and nothing is touched.
QCoro::Task<> NetworkImage::fetch(QPointer<NetworkImage> view, QString url, int generation) {
    const QImage image = co_await NetworkImageLoader::instance().load(QUrl(url));
    if (!view || view->m_generation != generation) {
        co_return;
    }
    // The image is stored before the state changes, so that listeners to stateChanged already find
    // it.
    view->m_image = image;
    view->setState(image.isNull() ? State::Failed : State::Loaded);
}

void NetworkImage::setState(State state) {
    m_state = state;
    if (state == State::Loading) {
        m_spin.repeat();
    } else {
        m_spin.stop();
    }
    if (state == State::Loaded) {
        // Each newly loaded picture fades in from nothing, also when an earlier one had finished
        // its fade.
        m_fade.setValue(0.0);
        m_fade.forward();
    }
    update();
    Q_EMIT stateChanged(state);
}

void NetworkImage::paintIcon(QPainter& painter, char32_t glyph) const {
    QRectF box(0, 0, kIconSize, kIconSize);
    box.moveCenter(QRectF(rect()).center());
    IconGlyphPainter::paint(painter, box, glyph, AppTokens::textDisabled());
}

void NetworkImage::paintRing(QPainter& painter) const {
    QRectF box(0, 0, kRingSize, kRingSize);
    box.moveCenter(QRectF(rect()).center());
    painter.setPen(QPen(QColor::fromRgba(AppColors::kAccentCyan), 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts sixteenths of a degree counter-clockwise, so the minus sign turns the ring
    // clockwise. A value of 0.25 gives -1440, a quarter turn.
    const int start = int(-m_spin.value() * 360 * 16);
    painter.drawArc(box, start, 270 * 16);
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (m_state) {
        case State::Empty:
            if (m_placeholder) {
                paintIcon(painter, *m_placeholder);
            }
            return;
        case State::Loading:
            paintRing(painter);
            return;
        case State::Failed:
            if (m_failed) {
                paintIcon(painter, *m_failed);
            }
            return;
        case State::Loaded:
            break;
    }
    const QRectF box = rect();
    const QSizeF source = m_image.size();
    const qreal widthScale = box.width() / source.width();
    const qreal heightScale = box.height() / source.height();
    // A 200 x 100 picture in a 100 x 100 view has the scales 0.5 and 1. Cover takes 1 and loses 50
    // px on either side; Inside takes 0.5 and is shown at 100 x 50.
    const qreal scale = m_fit == Fit::Cover ? std::max(widthScale, heightScale)
                                            : std::min(widthScale, heightScale);
    const QSizeF shown = source * scale;
    const QRectF target(box.center().x() - shown.width() / 2, box.center().y() - shown.height() / 2,
                        shown.width(), shown.height());
    QPainterPath clip;
    clip.addRoundedRect(m_fit == Fit::Cover ? box : target, m_radius, m_radius);
    painter.setClipPath(clip);
    painter.setOpacity(m_fade.value());
    painter.drawImage(target, m_image);
}
