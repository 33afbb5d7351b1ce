/*
 * Names private-use code points as char32_t constants, so widgets can ask for a glyph by name;
 * being inline constexpr, they can be included from several sources without clashing definitions.
 */
#pragma once

// Glyphs of the icon font used by the administration screens.
namespace AdminIcons {

inline constexpr char32_t kCheckCircle = 0xE86C;
inline constexpr char32_t kCancel = 0xE5C9;
inline constexpr char32_t kDns = 0xE875;
inline constexpr char32_t kMonitorHeart = 0xEAA2;
inline constexpr char32_t kSend = 0xE163;
inline constexpr char32_t kRemoveCircle = 0xE15C;
inline constexpr char32_t kPlayArrow = 0xE037;
inline constexpr char32_t kListAlt = 0xE0EE;
inline constexpr char32_t kDelete = 0xE872;
inline constexpr char32_t kInbox = 0xE156;
inline constexpr char32_t kBuild = 0xE869;
inline constexpr char32_t kPersonAdd = 0xE7FE;
inline constexpr char32_t kSettings = 0xE8B8;

}  // namespace AdminIcons
