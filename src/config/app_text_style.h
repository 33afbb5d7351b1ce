#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

// The theme colour a text style follows through a switch between dark and
// light; a style given a colour of its own keeps it.
enum class AppTextTone { Own, Primary, Secondary };

// A text style: font, colour and the line-height factor where one is set.
// Letter spacing is carried by the font (absolute, in pixels).
struct AppTextStyle {
    QFont font;
    QColor color;
    std::optional<qreal> lineHeight;
    AppTextTone tone = AppTextTone::Own;

    // A style in the theme's primary or secondary text colour, as it is now.
    static AppTextStyle toned(const QFont& font, AppTextTone tone,
                              std::optional<qreal> lineHeight = std::nullopt);

    qreal pixelSize() const { return font.pixelSize(); }
    int weight() const { return font.weight(); }
    qreal letterSpacing() const { return font.letterSpacing(); }
    // The colour in the theme shown now: the tone's, else its own.
    QColor currentColor() const;

    // A colour of its own: it no longer follows the theme.
    AppTextStyle withColor(const QColor& c) const;
    AppTextStyle withWeight(int weight) const;
    AppTextStyle withPixelSize(int size) const;
};

// The "Inter" font at a pixel size and CSS-style weight (400 normal, 700 bold).
QFont appFont(int pixelSize, int weight = 400, qreal letterSpacing = 0);

inline constexpr const char* kAppFontFamily = "Inter";
