/*
 * Lets a click switch the app's icon style and shows the style in force with its own icon. A click
 * only asks the controller to toggle; the button changes when the controller reports the new
 * style. Without a controller it stays on the gradient look and clicks change nothing.
 */
#include "widgets/icon_style_toggle_button.h"

#include "config/app_icons.h"
#include "services/core/theme_controller.h"
#include "widgets/app_color_icon.h"
#include "widgets/icon_glyph_painter.h"

IconStyleToggleButton::IconStyleToggleButton(QWidget* parent, ThemeController* controller)
    : IconToggleButton(Transition::None, 0, parent)
    , m_controller(controller ? controller : ThemeController::active())
    , m_colors(AppIconPalette::forSeed(u"icon-style-toggle")) {
    setObjectName(QStringLiteral("iconStyleToggle"));
    const auto isFlat = [this] {
        return m_controller && m_controller->iconStyle() == AppIconStyle::Flat;
    };
    // The overridden tooltip is reached from here because this class is already under
    // construction; the base constructor could not call it.
    showValue(isFlat(), false);
    if (m_controller) {
        connect(m_controller, &ThemeController::iconStyleChanged, this,
                [this](AppIconStyle style) { showValue(style == AppIconStyle::Flat, false); });
        connect(this, &QAbstractButton::clicked, m_controller, &ThemeController::toggleIconStyle);
    }
}

char32_t IconStyleToggleButton::glyphFor(bool flat) const {
    return flat ? AppIcons::kFormatColorFill : AppIcons::kGradient;
}

QString IconStyleToggleButton::tooltipFor(bool flat) const {
    // Names the style a click leads to, not the current one.
    return flat ? QStringLiteral("İkonları gradient yap") : QStringLiteral("İkonları düz renk yap");
}

void IconStyleToggleButton::paintGlyph(QPainter& painter, const QRectF& box, bool flat) {
    const AppIconStyle style = flat ? AppIconStyle::Flat : AppIconStyle::Gradient;
    IconGlyphPainter::paint(painter, box, glyphFor(flat),
                            AppColorIcon::brushFor(m_colors, style, box));
}
