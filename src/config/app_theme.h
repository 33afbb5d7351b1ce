#pragma once

#include "config/app_color_scheme.h"
#include "config/app_text_theme.h"

#include <QFont>
#include <QPalette>
#include <QString>

// A complete interface theme built from the tokens of one mode: the palette,
// the style sheet, the colour scheme, the text roles and the page-transition
// duration of full-page routes. Built anew on every call; nothing is cached.
struct AppTheme {
    bool dark = true;
    QPalette palette;
    QString styleSheet;
    QFont font;
    AppColorScheme scheme;
    AppTextTheme textTheme;
    int pageTransitionMs = 0;

    static AppTheme build(bool dark);
};

AppTheme getAppTheme();       // dark
AppTheme getAppLightTheme();  // light
