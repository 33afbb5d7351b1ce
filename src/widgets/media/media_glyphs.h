#pragma once

// Icon-font glyphs the file library's cards, sheets and screens share.
namespace MediaGlyphs {
inline constexpr char32_t kMoreVert = 0xE5D4;
inline constexpr char32_t kDownload = 0xE2C4;
inline constexpr char32_t kUpload = 0xE2C6;
inline constexpr char32_t kStore = 0xE8D1;
inline constexpr char32_t kCorporation = 0xF1D0;
inline constexpr char32_t kCloudDownload = 0xE2C0;
// File types.
inline constexpr char32_t kVideo = 0xE04B;
inline constexpr char32_t kAudio = 0xE3A1;
inline constexpr char32_t kPdf = 0xE415;
inline constexpr char32_t kText = 0xE873;
inline constexpr char32_t kGenericFile = 0xE24D;
}  // namespace MediaGlyphs
