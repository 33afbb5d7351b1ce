/*
 * Builds fonts in the application's family and text styles whose colour either follows the theme
 * or is fixed. A toned style stores the colour of the moment, but currentColor() looks the tone up
 * again at each call, so code that asks it follows a theme switch while code that reads the field
 * does not.
 */
#include "config/app_text_style.h"

#include "config/app_tokens.h"
#include "config/theme_resolver.h"

QFont appFont(int pixelSize, int weight, qreal letterSpacing) {
    QFont font(QString::fromLatin1(kAppFontFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    if (letterSpacing != 0) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

AppTextStyle AppTextStyle::toned(const QFont& font, AppTextTone tone,
                                 std::optional<qreal> lineHeight) {
    AppTextStyle style{font, QColor(), lineHeight, tone};
    // The tone decides the colour here; with Own the invalid QColor just set would come back
    // unchanged.
    style.color = style.currentColor();
    return style;
}

QColor AppTextStyle::currentColor() const {
    switch (tone) {
        case AppTextTone::Primary:
            return AppTokens::textPrimary(isDarkNow());
        case AppTextTone::Secondary:
            return AppTokens::textSecondary(isDarkNow());
        case AppTextTone::Own:
            break;
    }
    return color;
}

AppTextStyle AppTextStyle::withColor(const QColor& c) const {
    AppTextStyle copy = *this;
    copy.color = c;
    // Without this, currentColor() would keep answering with the theme's colour and ignore c.
    copy.tone = AppTextTone::Own;
    return copy;
}

AppTextStyle AppTextStyle::withWeight(int w) const {
    AppTextStyle copy = *this;
    copy.font.setWeight(QFont::Weight(w));
    return copy;
}

AppTextStyle AppTextStyle::withPixelSize(int size) const {
    AppTextStyle copy = *this;
    copy.font.setPixelSize(size);
    return copy;
}
