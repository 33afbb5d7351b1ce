#pragma once

#include <QColor>

// The colour scheme of a theme: the roles that components take their colours
// from when no token is named directly.
struct AppColorScheme {
    bool dark = true;
    QColor primary, onPrimary;
    QColor secondary, onSecondary;
    QColor error, onError;
    QColor tertiary, onTertiary;
    QColor surface, onSurface;
    QColor primaryContainer, onPrimaryContainer;
    QColor secondaryContainer, onSecondaryContainer;
    QColor surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor shadow;
    QColor inverseSurface, onInverseSurface;
    QColor inversePrimary;

    static AppColorScheme build(bool dark);
};
