#pragma once

#include <QMargins>

// Corner radii, paddings and durations shared by the components (logical
// pixels and milliseconds).
namespace AppMetrics {

inline constexpr qreal kCardRadius = 8;
inline constexpr qreal kButtonRadius = 8;
inline constexpr qreal kFieldRadius = 8;
inline constexpr qreal kSnackBarRadius = 8;
inline constexpr qreal kDialogRadius = 12;
inline constexpr qreal kBottomSheetRadius = 14;
inline constexpr qreal kTooltipRadius = 6;
inline constexpr qreal kChipRadius = 6;
inline constexpr qreal kCheckboxRadius = 3;
inline constexpr qreal kMetricCardRadius = 16;
inline constexpr qreal kGlowRadius = 60;

inline constexpr int kButtonPaddingH = 14;
inline constexpr int kButtonPaddingV = 10;
inline constexpr int kFieldPaddingH = 14;
inline constexpr int kFieldPaddingV = 13;
inline constexpr int kChipPaddingH = 8;
inline constexpr int kChipPaddingV = 4;
inline constexpr int kCardMarginH = 8;
inline constexpr int kCardMarginV = 4;

inline constexpr int kIconSize = 22;
inline constexpr int kDialogElevation = 8;
inline constexpr int kFabElevation = 2;

// Full-page routes open in this time unless a route fixes its own.
inline constexpr int kPageTransitionMs = 300;

}  // namespace AppMetrics
