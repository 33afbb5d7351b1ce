/*
 * Paints one clickable menu row whose look follows two animated numbers between 0 and 1. Enter,
 * leave and followPointer() go through setHovered(), which sends both tweens to a new target; each
 * value change asks for a repaint, and paintEvent() reads the numbers afresh. A mouse tap and a
 * confirming key end in the same tapped() signal, and the tile itself opens nothing.
 */
#include "widgets/core/menu_tile.h"

#include "config/app_colors.h"
#include "config/app_curves.h"
#include "config/app_depth.h"
#include "config/app_icon_palette.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "services/core/theme_controller.h"
#include "widgets/animations/implicit_tween.h"
#include "widgets/animations/press_scale.h"
#include "widgets/app_color_icon.h"
#include "widgets/icon_glyph_painter.h"
#include "widgets/shadow_painter.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kMenuTileIconGap = 16;
constexpr int kMenuTileRightPadding = 16;

}  // namespace

MenuTile::MenuTile(const MenuItem& item, int leftPadding, QWidget* parent, ThemeController* theme)
    : QWidget(parent)
    , m_item(item)
    , m_leftPadding(leftPadding)
    , m_hover(new ImplicitTween(0, kHoverMs, this))
    , m_title(new ImplicitTween(0, kHoverMs, this))
    , m_press(PressScale::attach(this, kPressedScale))
    , m_theme(theme ? theme : ThemeController::active()) {
    setObjectName(QStringLiteral("menuTile"));
    setAccessibleName(item.title);
    setCursor(Qt::PointingHandCursor);
    // Tab can focus the tile but a click does not, so a mouse tap leaves the keyboard focus where
    // it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    // Each tile repaints on its own.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    connect(m_hover, &ImplicitTween::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_title, &ImplicitTween::valueChanged, this, qOverload<>(&QWidget::update));
    if (m_theme) {
        connect(m_theme, &ThemeController::iconStyleChanged, this, qOverload<>(&QWidget::update));
    }
}

QSize MenuTile::sizeHint() const {
    return QSize(250, kHeight);
}

double MenuTile::hoverProgress() const {
    return m_hover->value();
}

double MenuTile::washProgress() const {
    return m_title->value();
}

qreal MenuTile::barWidth() const {
    return kBarWidth * m_hover->value();
}

qreal MenuTile::iconScale() const {
    // Runs from 1.0 to 1.15: a tween value of 0.5 gives 1.075.
    return 1.0 + (kHoveredIconScale - 1.0) * m_hover->value();
}

void MenuTile::setHovered(bool hovered) {
    // Repeated calls with the same state stop here, so followPointer() can run on every scroll
    // step without restarting the tweens.
    if (hovered == m_hovered) {
        return;
    }
    m_hovered = hovered;
    const double target = hovered ? 1.0 : 0.0;
    m_hover->animateTo(target, AppCurves::easeOutQuint());
    m_title->animateTo(target, AppCurves::easeOutCubic());
}

void MenuTile::followPointer() {
    // visibleRegion() leaves out what parent widgets clip, so a row scrolled out of view is not
    // hovered even if its full rectangle lies under the pointer.
    setHovered(isVisible() && visibleRegion().contains(mapFromGlobal(QCursor::pos())));
}

void MenuTile::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    setHovered(true);
}

void MenuTile::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    setHovered(false);
}

void MenuTile::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A hidden tile gets no leave: without this, the tile chosen in the drawer
    // would come back hovered, looking like a mark of the open screen.
    m_hovered = false;
    // Jumping ends at 0 at once; setHovered(false) would start a fade instead.
    m_hover->jumpTo(0);
    m_title->jumpTo(0);
}

void MenuTile::mousePressEvent(QMouseEvent* event) {
    // A press of another button clears the flag, so only a left press can begin a tap.
    m_pressedInside = event->button() == Qt::LeftButton;
    event->accept();
}

void MenuTile::mouseReleaseEvent(QMouseEvent* event) {
    // A tap needs both ends inside: pressing here, dragging off and releasing elsewhere emits
    // nothing.
    const bool tap = m_pressedInside && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint());
    m_pressedInside = false;
    if (tap) {
        Q_EMIT tapped();
    }
}

void MenuTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
        event->key() == Qt::Key_Enter) {
        Q_EMIT tapped();
        return;
    }
    // Other keys go to the base class, which ignores them so that the parent can have them.
    QWidget::keyPressEvent(event);
}

void MenuTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_hover->value();
    const double w = m_title->value();
    const QColor accent = AppTokens::accentReadable();

    if (w > 0) {
        QLinearGradient wash(0, 0, width(), 0);
        wash.setColorAt(0, AppColors::withOpacity(accent, 0.10 * w));
        wash.setColorAt(1, AppColors::withOpacity(accent, 0.0));
        painter.fillRect(rect(), wash);
    }
    if (t > 0) {
        // Centred in the row: (48 - 40) / 2 leaves 4 pixels above and below.
        const QRectF bar(0, (height() - kBarHeight) / 2.0, barWidth(), kBarHeight);
        ShadowPainter::paint(painter, bar, 0, AppDepth::glow(accent, 0.4 * t));
        painter.fillRect(bar, accent);
    }

    const qreal iconSide = kIconSize * iconScale();
    // Half the growth goes to each side, so the icon swells about its centre. At full hover it is
    // 16.1 wide and starts 1.05 left of the padding.
    const qreal iconX = m_leftPadding + (kIconSize - iconSide) / 2.0;
    const QRectF iconBox(iconX, (height() - iconSide) / 2.0, iconSide, iconSide);
    const AppIconStyle style = m_theme ? m_theme->iconStyle() : AppIconStyle::Gradient;
    IconGlyphPainter::paint(
        painter, iconBox, m_item.icon,
        AppColorIcon::brushFor(AppIconPalette::forSeed(m_item.title), style, iconBox));

    // The weight switches in one step at the halfway point, while the colour below blends all the
    // way.
    painter.setFont(appFont(kTitleSize, w >= 0.5 ? 600 : 400));
    painter.setPen(AppColors::lerp(AppTokens::textPrimary(), accent, w));
    // Uses the resting icon size, not iconSide, so the title stays still while the icon grows.
    // With a padding of 20 the text starts at 20 + 14 + 16 = 50.
    const qreal textX = m_leftPadding + kIconSize + kMenuTileIconGap;
    const QRectF textBox(textX, 0, width() - textX - kMenuTileRightPadding, height());
    // Eliding measures with the painter's current font, so setFont() must come first or a
    // semi-bold title could be cut at the wrong place.
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(m_item.title, Qt::ElideRight, int(textBox.width())));
}
