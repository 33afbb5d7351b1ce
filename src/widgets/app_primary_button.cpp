/*
 * Passes its arguments on to AppButton as the primary variant, and changes size policy and minimum
 * height only for full width.
 */
#include "widgets/app_primary_button.h"

AppPrimaryButton::AppPrimaryButton(const QString& label, std::optional<char32_t> icon,
                                   ButtonAction onPressed, bool fullWidth, QWidget* parent)
    : AppButton(Variant::Primary, label, icon, std::move(onPressed), parent)
    , m_fullWidth(fullWidth) {
    if (fullWidth) {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumHeight(kFullWidthMinHeight);
    }
}
