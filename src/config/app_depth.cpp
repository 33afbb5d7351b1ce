/*
 * Computes shadows, surfaces and glows from a numeric level or intensity. A surface reads the
 * current mode once, derives its fill, vertical gradient and border from it, and hands the same
 * mode to the shadow builder, so the parts of one decoration agree.
 */
#include "config/app_depth.h"

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"

#include <algorithm>

namespace {

QColor black(qreal opacity) {
    return AppColors::withOpacity(QColor(Qt::black), opacity);
}

qreal clampOpacity(qreal value, qreal max) {
    return std::min(std::max(value, 0.0), max);
}

}  // namespace

// Two black shadows grow linearly with the level and are heavier in dark mode. Dark level 2 gives
// opacities 0.16 + 2 * 0.055 = 0.27 and 0.22 + 2 * 0.07 = 0.36, with offsets 4 and 3. Level 0 or
// below yields an empty list.
BoxShadows AppDepth::shadows(int level, std::optional<QColor> accent, std::optional<bool> dark) {
    if (level < 1) {
        return {};
    }
    const bool isDark = dark.value_or(isDarkNow());
    const qreal l = level;
    const qreal a0 = isDark ? 0.16 : 0.05;
    const qreal a1 = isDark ? 0.055 : 0.018;
    const qreal b0 = isDark ? 0.22 : 0.06;
    const qreal b1 = isDark ? 0.07 : 0.022;

    BoxShadows list{
        BoxShadow{black(clampOpacity(a0 + a1 * l, 0.6)), QPointF(0, 2 * l), 10 * l, -2},
        BoxShadow{black(clampOpacity(b0 + b1 * l, 0.7)), QPointF(0, 1.5 * l), 4 * l, -1},
    };
    // Starts at level 2 because the factor (l - 1) would make the tint fully transparent at level
    // 1; level 3 gives 0.11.
    if (isDark && level > 1) {
        const QColor tint = accent.value_or(QColor::fromRgba(AppColors::kAccentCyan));
        list.append(
            BoxShadow{AppColors::withOpacity(tint, (l - 1) * 0.055), QPointF(0, 0), 14 * l, -4});
    }
    return list;
}

BoxDecoration AppDepth::surface(int level, qreal radius, std::optional<QColor> accent,
                                qreal borderWidth, std::optional<QColor> color) {
    const bool dark = isDarkNow();
    const QColor fill = color.value_or(AppTokens::cardBg(dark));

    BoxDecoration decoration;
    decoration.color = fill;
    if (dark) {
        const QColor sheen = AppColors::withOpacity(QColor(Qt::white), 0.035);
        decoration.gradient = {{0.0, AppColors::blend(fill, sheen)}, {1.0, fill}};
    } else {
        // The light gradient starts at pure white whatever fill is passed; `color` shows in it
        // only towards the bottom.
        decoration.gradient = {{0.0, QColor(Qt::white)},
                               {1.0, AppColors::blend(fill, black(0.018))}};
    }
    decoration.gradientStart = QPointF(0, 0);
    decoration.gradientEnd = QPointF(0, 1);

    if (accent) {
        decoration.borderColor = AppColors::withOpacity(*accent, dark ? 0.35 : 0.28);
    } else {
        decoration.borderColor = dark ? AppColors::withOpacity(AppColors::kAccentCyan, 0.16)
                                      : QColor::fromRgba(0xFFD0DAE8);
    }
    decoration.borderWidth = borderWidth;
    decoration.borderSides = BoxDecoration::BorderSides::All;
    decoration.radius = radius;
    decoration.shadows = shadows(level, accent, dark);
    return decoration;
}

// The first layer's opacity reaches its cap of 1 near intensity 3.3, but the sizes keep growing
// with the intensity.
BoxShadows AppDepth::glow(const QColor& color, qreal intensity) {
    return {
        BoxShadow{AppColors::withOpacity(color, clampOpacity(0.3 * intensity, 1.0)), QPointF(0, 0),
                  18 * intensity, -2},
        BoxShadow{AppColors::withOpacity(color, clampOpacity(0.14 * intensity, 1.0)), QPointF(0, 0),
                  34 * intensity, 1},
    };
}
