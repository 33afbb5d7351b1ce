#pragma once

#include <QColor>
#include <QRgb>

// Fixed colours: the same in both modes.
namespace AppColors {

inline constexpr QRgb kAccentCyan = 0xFF00E5FF;
inline constexpr QRgb kAccentViolet = 0xFF7C4DFF;
inline constexpr QRgb kDanger = 0xFFFF5370;
inline constexpr QRgb kSuccess = 0xFF69FF47;
inline constexpr QRgb kWarning = 0xFFFF6D00;
inline constexpr QRgb kAmber = 0xFFFFCB6B;
inline constexpr QRgb kTeal = 0xFF00897B;
inline constexpr QRgb kInversePrimary = 0xFF00B8CC;

// The page gradient stops, top-left to bottom-right.
inline constexpr QRgb kDarkPageGradient[] = {0xFF0B0D12, 0xFF0E1118, 0xFF0B0F18};
inline constexpr QRgb kLightPageGradient[] = {0xFFF0F4F8, 0xFFE8EEF5};

// `color` with its alpha replaced by `opacity` (0..1).
inline QColor withOpacity(QRgb color, qreal opacity) {
    QColor c = QColor::fromRgba(color);
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

inline QColor withOpacity(const QColor& color, qreal opacity) {
    QColor c = color;
    c.setAlphaF(float(qBound(0.0, opacity, 1.0)));
    return c;
}

// Qt's named colours are enums that would otherwise convert to a QRgb
// (Qt::white is 3, a transparent black).
inline QColor withOpacity(Qt::GlobalColor color, qreal opacity) {
    return withOpacity(QColor(color), opacity);
}

// `over` blended onto the opaque colour `base` (source-over).
inline QColor blend(const QColor& base, const QColor& over) {
    const qreal a = over.alphaF();
    return QColor::fromRgbF(float(over.redF() * a + base.redF() * (1 - a)),
                            float(over.greenF() * a + base.greenF() * (1 - a)),
                            float(over.blueF() * a + base.blueF() * (1 - a)), base.alphaF());
}

// The colour `t` of the way from `a` to `b` (0..1), alpha included.
inline QColor lerp(const QColor& a, const QColor& b, qreal t) {
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The relative luminance of an opaque colour (0 black .. 1 white), as the
// contrast ratio of readable text is defined on it.
qreal relativeLuminance(const QColor& color);

// The contrast ratio of two opaque colours: 1 (equal) to 21 (black on white).
qreal contrastRatio(const QColor& a, const QColor& b);

}  // namespace AppColors
