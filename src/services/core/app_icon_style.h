#pragma once

#include <QString>

// How colour icons are painted: a diagonal gradient of their colour pair, or
// flat in the first colour. Stored by name ("gradient", "flat").
enum class AppIconStyle { Gradient, Flat };

inline QString appIconStyleName(AppIconStyle style) {
    return style == AppIconStyle::Flat ? QStringLiteral("flat") : QStringLiteral("gradient");
}
