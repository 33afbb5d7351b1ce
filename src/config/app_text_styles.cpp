/*
 * Defines the named text styles as fixed sets of pixel size, weight, line-height factor, letter
 * spacing and tone. One helper builds the font and lets AppTextStyle::toned() add the colour of
 * the mode shown at the call.
 */
#include "config/app_text_styles.h"

#include "config/app_tokens.h"

namespace {

AppTextStyle make(int size, int weight, std::optional<qreal> height, qreal spacing,
                  AppTextTone tone) {
    return AppTextStyle::toned(appFont(size, weight, spacing), tone, height);
}

}  // namespace

AppTextStyle AppTextStyles::cardTitle() {
    return make(16, 700, std::nullopt, 0, AppTextTone::Primary);
}

AppTextStyle AppTextStyles::sectionHeading() {
    // Differs from cardTitle() only by 1.5 px of extra space between letters.
    return make(16, 700, std::nullopt, 1.5, AppTextTone::Primary);
}

AppTextStyle AppTextStyles::bodyMd() {
    return make(13, 400, 1.5, 0, AppTextTone::Primary);
}

AppTextStyle AppTextStyles::labelValue() {
    return make(13, 600, 1.5, 0, AppTextTone::Primary);
}

AppTextStyle AppTextStyles::labelKey() {
    return make(13, 400, 1.5, 0, AppTextTone::Secondary);
}

AppTextStyle AppTextStyles::bodySm() {
    return make(11, 400, 1.4, 0, AppTextTone::Secondary);
}

AppTextStyle AppTextStyles::caption() {
    return make(10, 400, std::nullopt, 0, AppTextTone::Secondary);
}
