#pragma once

#include <QColor>

// Colour tokens: each has a dark and a light value. The getters without an
// argument answer for the mode of `isDarkNow()` at the moment of the call;
// the theme builders pass the mode they build explicitly.
class AppTokens {
public:
    static QColor pageBg(bool dark);
    static QColor cardBg(bool dark);
    static QColor raisedBg(bool dark);
    static QColor formFieldBg(bool dark);
    static QColor editorBg(bool dark);
    static QColor editorToolbarBg(bool dark);
    static QColor border(bool dark);
    static QColor editorBorder(bool dark);
    static QColor cardBorder(bool dark);
    static QColor formBorder(bool dark);
    static QColor textPrimary(bool dark);
    static QColor textSecondary(bool dark);
    static QColor textDisabled(bool dark);
    static QColor accentReadable(bool dark);
    static QColor statusActiveFg(bool dark);
    static QColor statusActiveBg(bool dark);
    static QColor statusInactiveBg(bool dark);

    static QColor pageBg();
    static QColor cardBg();
    static QColor raisedBg();
    static QColor formFieldBg();
    static QColor editorBg();
    static QColor editorToolbarBg();
    static QColor border();
    static QColor editorBorder();
    static QColor cardBorder();
    static QColor formBorder();
    static QColor textPrimary();
    static QColor textSecondary();
    static QColor textDisabled();
    static QColor accentReadable();
    static QColor statusActiveFg();
    static QColor statusActiveBg();
    static QColor statusInactiveBg();

    // The least contrast on the theme's surfaces of text and tag labels, and
    // of icons and bold labels of 18 px and more.
    static constexpr qreal kTextContrast = 4.5;
    static constexpr qreal kGraphicContrast = 3.0;

    // A colour used for text, an icon or a tag label, as it can be read on the
    // theme's surfaces, under a tag's tint of the colour too: the colour
    // itself where it reaches `contrast` there, else a tone of its hue that
    // does (darker in the light theme, lighter in the dark one).
    // Fills, bars and chart series keep the colour itself.
    static QColor readable(const QColor& color, bool dark, qreal contrast = kTextContrast);
    static QColor readable(const QColor& color, qreal contrast = kTextContrast);
};
