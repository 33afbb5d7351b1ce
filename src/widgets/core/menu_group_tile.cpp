/*
 * Paints the header row of an expandable menu group: icon at the left, elided title, arrow at the
 * right. The base class supplies the expansion state, which sets the arrow's colour and angle, and
 * the theme controller supplies the icon style. A change of that style repaints the tile.
 */
#include "widgets/core/menu_group_tile.h"

#include "config/app_colors.h"
#include "config/app_icon_palette.h"
#include "config/app_icons.h"
#include "config/app_text_style.h"
#include "config/app_tokens.h"
#include "services/core/theme_controller.h"
#include "widgets/app_color_icon.h"
#include "widgets/icon_glyph_painter.h"

#include <QPainter>

namespace {

constexpr int kGroupArrowSize = 24;
constexpr int kGroupIconGap = 16;
constexpr int kGroupRightPadding = 16;

}  // namespace

MenuGroupTile::MenuGroupTile(const MenuItem& item, int leftPadding, QWidget* content,
                             QWidget* parent, ThemeController* theme)
    : AppExpansionTile(item.title, content, std::nullopt, false, parent)
    , m_item(item)
    , m_leftPadding(leftPadding)
    , m_theme(theme ? theme : ThemeController::active()) {
    setObjectName(QStringLiteral("menuGroup"));
    setAccessibleName(item.title);
    setCursor(Qt::PointingHandCursor);
    // The controller may be null when none is given and none is active; the tile then gets no
    // style updates and paints its icon in the Gradient style.
    if (m_theme) {
        connect(m_theme, &ThemeController::iconStyleChanged, this, qOverload<>(&QWidget::update));
    }
}

// The open colour is adjusted for graphic contrast, not text contrast, as the arrow is a symbol.
QColor MenuGroupTile::arrowColor() const {
    return isExpanded() ? AppTokens::readable(QColor::fromRgba(AppColors::kAccentCyan),
                                              AppTokens::kGraphicContrast)
                        : AppTokens::textSecondary();
}

// Draws the header entirely by itself, without calling the base class, so all positions are worked
// out here around the header's middle line.
void MenuGroupTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF header(0, 0, width(), kHeaderHeight);
    const qreal middle = header.center().y();

    const QRectF iconBox(m_leftPadding, middle - kIconSize / 2.0, kIconSize, kIconSize);
    const AppIconStyle style = m_theme ? m_theme->iconStyle() : AppIconStyle::Gradient;
    IconGlyphPainter::paint(
        painter, iconBox, m_item.icon,
        AppColorIcon::brushFor(AppIconPalette::forSeed(m_item.title), style, iconBox));

    const QRectF arrow(width() - kGroupRightPadding - kGroupArrowSize,
                       middle - kGroupArrowSize / 2.0, kGroupArrowSize, kGroupArrowSize);
    const qreal textX = iconBox.right() + kGroupIconGap;
    // The title gets what is left between icon and arrow, less 8. At width 240 and left padding 16
    // the text starts at 16 + 18 + 16 = 50, the arrow at 240 - 16 - 24 = 200, and the title has
    // 200 - 8 - 50 = 142.
    const QRectF titleBox(textX, 0, arrow.left() - 8 - textX, kHeaderHeight);
    painter.setFont(appFont(kTitleSize));
    painter.setPen(AppTokens::textPrimary());
    painter.drawText(
        titleBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        painter.fontMetrics().elidedText(m_item.title, Qt::ElideRight, int(titleBox.width())));

    // The arrow turns half a turn as the group opens.
    painter.translate(arrow.center());
    // The two translations make the arrow turn about its own centre instead of the tile's corner;
    // an openness of 0.5 gives 90 degrees. The transform stays on the painter, so the arrow has to
    // be drawn last.
    painter.rotate(180 * openness());
    painter.translate(-arrow.center());
    IconGlyphPainter::paint(painter, arrow, AppIcons::kExpandMore, arrowColor());
}
