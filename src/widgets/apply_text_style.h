#pragma once

#include "config/app_text_style.h"

#include <functional>

class QWidget;

// Gives a widget (a label, typically) the font and text colour of a style;
// a toned colour is given again whenever the theme switches.
void applyTextStyle(QWidget* widget, const AppTextStyle& style);
// The same with the text colour asked of `color` now and after every theme
// switch (a colour derived from the tokens).
void applyTextStyle(QWidget* widget, const AppTextStyle& style, std::function<QColor()> color);
