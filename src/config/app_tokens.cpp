#include "config/app_tokens.h"

#include "config/app_colors.h"
#include "config/theme_resolver.h"

namespace {

QColor pick(bool dark, QRgb darkValue, QRgb lightValue) {
    return QColor::fromRgba(dark ? darkValue : lightValue);
}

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
    return pick(dark, 0xFF7A8BAA, 0xFF4A5568);
}
QColor AppTokens::textDisabled(bool dark) {
    return pick(dark, 0xFF3D4A62, 0xFFA0AEC0);
}
QColor AppTokens::accentReadable(bool dark) {
    return pick(dark, 0xFF00E5FF, 0xFF007A8C);
}
QColor AppTokens::statusActiveFg(bool dark) {
    return pick(dark, 0xFF69FF47, 0xFF1B6B1B);
}

QColor AppTokens::statusActiveBg(bool) {
    return AppColors::withOpacity(AppColors::kSuccess, 0.12);
}

QColor AppTokens::statusInactiveBg(bool) {
    return AppColors::withOpacity(AppColors::kDanger, 0.12);
}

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
