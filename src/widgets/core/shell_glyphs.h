#pragma once

// Icon-font glyphs of the sign-in, registration and pending-records screens
// and of the connectivity badge.
namespace ShellGlyphs {

inline constexpr char32_t kHub = 0xE9F4;
inline constexpr char32_t kRocket = 0xEBA5;
inline constexpr char32_t kSupportAgent = 0xF0E2;
inline constexpr char32_t kCloudDone = 0xE2BF;
inline constexpr char32_t kCloudUpload = 0xE2C3;
inline constexpr char32_t kCloudOff = 0xE2C1;
inline constexpr char32_t kWifiOff = 0xE648;
inline constexpr char32_t kSend = 0xE163;
inline constexpr char32_t kDelete = 0xE872;
inline constexpr char32_t kDeleteForever = 0xE92B;
inline constexpr char32_t kVisibility = 0xE8F4;
inline constexpr char32_t kVisibilityOff = 0xE8F5;
inline constexpr char32_t kMarkEmailRead = 0xF18C;
inline constexpr char32_t kCheckCircle = 0xE86C;
inline constexpr char32_t kRemoveCircleOutline = 0xE15D;

}  // namespace ShellGlyphs
