#pragma once

// Icon-font glyphs the file library's cards, sheets and screens share.
namespace MediaGlyphs {
inline constexpr char32_t kMoreVert = 0xE5D4;
inline constexpr char32_t kDownload = 0xE2C4;
inline constexpr char32_t kUpload = 0xE2C6;
inline constexpr char32_t kStore = 0xE8D1;
inline constexpr char32_t kCorporation = 0xF1D0;
}  // namespace MediaGlyphs
