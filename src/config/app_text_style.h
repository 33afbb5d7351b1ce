#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// A text style: font, colour and the line-height factor where one is set.
// Letter spacing is carried by the font (absolute, in pixels).
struct AppTextStyle {
    QFont font;
    QColor color;
    std::optional<qreal> lineHeight;

    qreal pixelSize() const { return font.pixelSize(); }
    int weight() const { return font.weight(); }
    qreal letterSpacing() const { return font.letterSpacing(); }

    AppTextStyle withColor(const QColor& c) const;
    AppTextStyle withWeight(int weight) const;
    AppTextStyle withPixelSize(int size) const;
};

// The "Inter" font at a pixel size and CSS-style weight (400 normal, 700 bold).
QFont appFont(int pixelSize, int weight = 400, qreal letterSpacing = 0);

inline constexpr const char* kAppFontFamily = "Inter";
