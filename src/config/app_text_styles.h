#pragma once

#include "config/app_text_style.h"

// The seven named text styles, all in "Inter". Each call builds a new style
// with the colour of the current mode.
class AppTextStyles {
public:
    static AppTextStyle cardTitle();
    static AppTextStyle sectionHeading();
    static AppTextStyle bodyMd();
    static AppTextStyle labelValue();
    static AppTextStyle labelKey();
    static AppTextStyle bodySm();
    static AppTextStyle caption();
};
