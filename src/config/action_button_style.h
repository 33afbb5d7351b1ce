#pragma once

#include <QColor>
#include <QFont>

// The look of a raised action button: colours, shape, label font, and the
// elevation that follows the button's state.
struct ActionButtonStyle {
    QColor background;
    QColor foreground;
    qreal radius = 8;
    int paddingH = 14;
    int paddingV = 10;
    QFont labelFont;
    QColor shadowColor;

    // 0 when disabled or pressed, 4 while hovered, 1 otherwise.
    int elevation(bool enabled, bool pressed, bool hovered) const;
};

// Labels on the theme's accent fill (`AppTokens::accentReadable`): black on
// the dark theme's cyan, white on the light theme's deep teal.
QColor onAccentLabel(bool dark);

// Labels on a fixed fill (the danger, warning, success and teal buttons):
// black or white, whichever reads better on it.
QColor onFillLabel(const QColor& fill);

ActionButtonStyle buttonStyle();
ActionButtonStyle negativeButtonStyle();
ActionButtonStyle warningButtonStyle();
ActionButtonStyle positiveButtonStyle();
ActionButtonStyle collectButtonStyle();
