/*
 * Answers which colour each part of the interface has in dark or light mode, and adjusts arbitrary
 * colours until they can be read on the theme's surfaces. The getters that take a mode hold the
 * values; those without one pass isDarkNow() on to them. readable() builds on the same surface
 * tokens and on the luminance and contrast functions of AppColors, which are defined at the end.
 */
#include "config/app_tokens.h"

#include "config/app_colors.h"
#include "config/theme_resolver.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

// fromRgba() keeps the alpha byte of the value, so each constant must carry its own 0xFF to be
// opaque.
QColor pick(bool dark, QRgb darkValue, QRgb lightValue) {
    return QColor::fromRgba(dark ? darkValue : lightValue);
}

// Shared by the plain, card and form borders, so that in light mode all three look the same.
constexpr QRgb kLightOutline = 0xFFD0DAE8;

}  // namespace

QColor AppTokens::pageBg(bool dark) {
    return pick(dark, 0xFF0B0D12, 0xFFF0F4F8);
}
QColor AppTokens::cardBg(bool dark) {
    return pick(dark, 0xFF13161E, 0xFFFFFFFF);
}
QColor AppTokens::raisedBg(bool dark) {
    return pick(dark, 0xFF1B1F2B, 0xFFE8EEF5);
}
QColor AppTokens::formFieldBg(bool dark) {
    return pick(dark, 0xFF1E2332, 0xFFFFFFFF);
}
QColor AppTokens::editorBg(bool dark) {
    return pick(dark, 0xFF161A24, 0xFFFFFFFF);
}
QColor AppTokens::editorToolbarBg(bool dark) {
    return pick(dark, 0xFF13161E, 0xFFE8EEF5);
}
QColor AppTokens::border(bool dark) {
    return pick(dark, 0xFF252C3D, kLightOutline);
}
QColor AppTokens::editorBorder(bool dark) {
    return border(dark);
}

// In dark mode this is cyan at 18% opacity, so the visible colour depends on what lies under it;
// the light outline is opaque. formBorder() does the same with a stronger 28%.
QColor AppTokens::cardBorder(bool dark) {
    return dark ? AppColors::withOpacity(AppColors::kAccentCyan, 0.18)
                : QColor::fromRgba(kLightOutline);
}

QColor AppTokens::formBorder(bool dark) {
    return dark ? AppColors::withOpacity(AppColors::kAccentCyan, 0.28)
                : QColor::fromRgba(kLightOutline);
}

QColor AppTokens::textPrimary(bool dark) {
    return pick(dark, 0xFFE2E8F0, 0xFF0D1117);
}
QColor AppTokens::textSecondary(bool dark) {
    return pick(dark, 0xFF8A9BBA, 0xFF4A5568);
}
QColor AppTokens::textDisabled(bool dark) {
    return pick(dark, 0xFF3D4A62, 0xFFA0AEC0);
}
QColor AppTokens::accentReadable(bool dark) {
    return pick(dark, 0xFF00E5FF, 0xFF006B7A);
}
QColor AppTokens::statusActiveFg(bool dark) {
    return pick(dark, 0xFF69FF47, 0xFF1B6B1B);
}

// The mode is ignored: a 12% tint takes on the surface below it and serves both modes. The
// parameter keeps the call like that of the other tokens.
QColor AppTokens::statusActiveBg(bool) {
    return AppColors::withOpacity(AppColors::kSuccess, 0.12);
}

QColor AppTokens::statusInactiveBg(bool) {
    return AppColors::withOpacity(AppColors::kDanger, 0.12);
}

// From here on the mode is read at the moment of the call. A caller that stores the result must
// ask again after a theme switch.
QColor AppTokens::pageBg() {
    return pageBg(isDarkNow());
}
QColor AppTokens::cardBg() {
    return cardBg(isDarkNow());
}
QColor AppTokens::raisedBg() {
    return raisedBg(isDarkNow());
}
QColor AppTokens::formFieldBg() {
    return formFieldBg(isDarkNow());
}
QColor AppTokens::editorBg() {
    return editorBg(isDarkNow());
}
QColor AppTokens::editorToolbarBg() {
    return editorToolbarBg(isDarkNow());
}
QColor AppTokens::border() {
    return border(isDarkNow());
}
QColor AppTokens::editorBorder() {
    return editorBorder(isDarkNow());
}
QColor AppTokens::cardBorder() {
    return cardBorder(isDarkNow());
}
QColor AppTokens::formBorder() {
    return formBorder(isDarkNow());
}
QColor AppTokens::textPrimary() {
    return textPrimary(isDarkNow());
}
QColor AppTokens::textSecondary() {
    return textSecondary(isDarkNow());
}
QColor AppTokens::textDisabled() {
    return textDisabled(isDarkNow());
}
QColor AppTokens::accentReadable() {
    return accentReadable(isDarkNow());
}
QColor AppTokens::statusActiveFg() {
    return statusActiveFg(isDarkNow());
}
QColor AppTokens::statusActiveBg() {
    return statusActiveBg(isDarkNow());
}
QColor AppTokens::statusInactiveBg() {
    return statusInactiveBg(isDarkNow());
}

// Moves only the lightness of the colour and puts its alpha back at the end; contrast is judged as
// if the colour were opaque. Results stay in a static table that has no lock and is never emptied,
// so calls must not run in parallel.
QColor AppTokens::readable(const QColor& color, bool dark, qreal contrast) {
    const QRgb rgb = color.rgb();
    // Painting asks for the same few colours again and again.
    static QHash<quint64, QRgb> tones;
    // The low 16 bits hold the contrast in hundredths (4.5 gives 450, and the highest possible
    // ratio of 21 gives 2100), bit 16 the mode and the bits above it the colour. rgb() sets alpha
    // to 0xFF, so colours that differ only in alpha share an entry.
    const quint64 key =
        (quint64(rgb) << 17) | (quint64(dark) << 16) | quint64(std::lround(contrast * 100));
    if (const auto found = tones.constFind(key); found != tones.cend()) {
        QColor known = QColor::fromRgb(*found);
        known.setAlpha(color.alpha());
        return known;
    }
    // The surface nearest to the text's colour that it sits on: in the light
    // theme the darkest one, the raised surface under a tag's or a chip's tint
    // of the colour; in the dark theme the lightest one, the field under it.
    const QColor surface = dark ? AppColors::blend(formFieldBg(true), AppColors::withOpacity(rgb, 0.15))
                                : AppColors::blend(raisedBg(false), AppColors::withOpacity(rgb, 0.15));
    // Away from the surface: lighter on dark, darker on light, in steps of half a percent of the
    // lightness range.
    const float step = dark ? 0.005f : -0.005f;
    QColor tone = QColor::fromRgb(rgb);
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    tone.getHslF(&hue, &saturation, &lightness);
    // The surface keeps the tint of the original colour while the tone moves. The clamp lands
    // exactly on 0 or 1, which ends the loop even when the contrast cannot be reached, after about
    // 200 steps at most. A grey has hue -1, which fromHslF() accepts.
    while (AppColors::contrastRatio(tone, surface) < contrast && lightness > 0 && lightness < 1) {
        lightness = std::clamp(lightness + step, 0.0f, 1.0f);
        tone = QColor::fromHslF(hue, saturation, lightness);
    }
    tones.insert(key, tone.rgb());
    // In RGB, as a colour found in the cache is.
    QColor found = QColor::fromRgb(tone.rgb());
    found.setAlpha(color.alpha());
    return found;
}

QColor AppTokens::readable(const QColor& color, qreal contrast) {
    return readable(color, isDarkNow(), contrast);
}

// Weighs the channels after undoing the sRGB curve, giving 0 for black and 1 for white. Alpha
// plays no part.
qreal AppColors::relativeLuminance(const QColor& color) {
    const auto linear = [](qreal channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// The order of the arguments does not matter, since the lighter one is always divided by the
// darker. Black and white give 1.05 / 0.05 = 21, equal colours give 1; the added 0.05 also keeps
// the divisor above zero.
qreal AppColors::contrastRatio(const QColor& a, const QColor& b) {
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
