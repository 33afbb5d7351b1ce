#include "config/app_text_style.h"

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

AppTextStyle AppTextStyle::withColor(const QColor& c) const {
    AppTextStyle copy = *this;
    copy.color = c;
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
