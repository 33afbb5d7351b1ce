/*
 * Builds an AppButton fixed to the Warning variant, handing on its other arguments unchanged.
 */
#include "widgets/app_warning_button.h"

AppWarningButton::AppWarningButton(const QString& label, std::optional<char32_t> icon,
                                   ButtonAction onPressed, QWidget* parent)
    : AppButton(Variant::Warning, label, icon, std::move(onPressed), parent) {}
