#pragma once

// Keys of the "settings" box written by the interface preferences.
namespace SettingsKeys {

inline constexpr const char* kIsDarkTheme = "is_dark_theme";
inline constexpr const char* kIconStyle = "icon_style";
inline constexpr const char* kIsSoundMuted = "is_sound_muted";

}  // namespace SettingsKeys
