/*
 * Builds an AppButton fixed to the Secondary variant, handing on its other arguments unchanged.
 */
#include "widgets/app_secondary_button.h"

AppSecondaryButton::AppSecondaryButton(const QString& label, std::optional<char32_t> icon,
                                       ButtonAction onPressed, QWidget* parent)
    : AppButton(Variant::Secondary, label, icon, std::move(onPressed), parent) {}
