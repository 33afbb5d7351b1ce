/*
 * Passes the base button its danger variant and forwards the caller's other arguments.
 */
#include "widgets/app_danger_button.h"

AppDangerButton::AppDangerButton(const QString& label, std::optional<char32_t> icon,
                                 ButtonAction onPressed, QWidget* parent)
    : AppButton(Variant::Danger, label, icon, std::move(onPressed), parent) {}
