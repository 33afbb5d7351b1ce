#pragma once

#include "config/app_text_style.h"

class QWidget;

// Gives a widget (a label, typically) the font and text colour of a style;
// a toned colour is given again whenever the theme switches.
void applyTextStyle(QWidget* widget, const AppTextStyle& style);
