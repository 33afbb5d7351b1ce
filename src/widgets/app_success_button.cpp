/*
 * Builds an AppButton fixed to the Success variant, handing on its other arguments unchanged.
 */
#include "widgets/app_success_button.h"

AppSuccessButton::AppSuccessButton(const QString& label, std::optional<char32_t> icon,
                                   ButtonAction onPressed, QWidget* parent)
    : AppButton(Variant::Success, label, icon, std::move(onPressed), parent) {}
