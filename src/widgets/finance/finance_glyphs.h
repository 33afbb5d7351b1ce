// Icons of the finance screens that the shared icon table does not name.
#pragma once

namespace FinanceGlyphs {
inline constexpr char32_t kAddCircleOutline = 0xE148;
inline constexpr char32_t kArrowDownward = 0xE5DB;
inline constexpr char32_t kArrowUpward = 0xE5D8;
inline constexpr char32_t kAutoAwesome = 0xE65F;
inline constexpr char32_t kChevronLeft = 0xE5CB;
inline constexpr char32_t kChevronRight = 0xE5CC;
inline constexpr char32_t kHorizontalRule = 0xF108;
inline constexpr char32_t kHourglassEmpty = 0xE88B;
inline constexpr char32_t kNotificationsActive = 0xE7F7;
inline constexpr char32_t kTouchApp = 0xE913;
inline constexpr char32_t kCalendarMonth = 0xEBCC;
inline constexpr char32_t kDateRange = 0xE916;
inline constexpr char32_t kCalendarToday = 0xE935;
inline constexpr char32_t kDownload = 0xE2C4;
}  // namespace FinanceGlyphs
