/*
 * Resolves icon names and foreign code points to glyphs of the icon font. Two small tables turn a
 * solid or regular code point into a symbol name, and that name goes through the same lookup as a
 * name passed in directly, so both paths take their glyph from one table. The tables are constexpr
 * and the functions keep no state, so calls may come in any order. The glyph constants in the
 * header are separate: `kHub` exists there, yet the name "hub" is not found here.
 */
#include "config/app_icons.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// The lookup compares names byte by byte, so the table needs byte order and not dictionary order:
// the underscore sorts before the lower-case letters, which puts "check_circle" ahead of
// "checklist". An entry out of place can make itself or its neighbours unfindable, with no error
// at compile time.
struct NamedGlyph {
    std::string_view name;
    char32_t glyph;
};

// Sorted by name for the binary search below.
constexpr auto kNamed = std::to_array<NamedGlyph>({
    {"account_balance", 0xE84F},
    {"account_circle", 0xE853},
    {"account_tree", 0xE97A},
    {"add", 0xE145},
    {"add_a_photo", 0xE439},
    {"adjust", 0xE39E},
    {"admin_panel_settings", 0xEF3D},
    {"area_chart", 0xE770},
    {"arrow_back", 0xE5C4},
    {"arrow_forward", 0xE5C8},
    {"article", 0xEF42},
    {"assignment", 0xE85D},
    {"auto_awesome", 0xE65F},
    {"auto_fix_high", 0xE663},
    {"autorenew", 0xE863},
    {"badge", 0xEA67},
    {"bar_chart", 0xE26B},
    {"beach_access", 0xEB3E},
    {"broken_image", 0xE3AD},
    {"build", 0xE869},
    {"business", 0xE0AF},
    {"business_center", 0xEB3F},
    {"calendar_month", 0xEBCC},
    {"calendar_today", 0xE935},
    {"call_made", 0xE0B2},
    {"call_received", 0xE0B5},
    {"campaign", 0xEF49},
    {"cancel", 0xE5C9},
    {"category", 0xE574},
    {"check", 0xE5CA},
    {"check_circle", 0xE86C},
    {"check_circle_outline", 0xE92D},
    {"checklist", 0xE6B1},
    {"chevron_left", 0xE5CB},
    {"chevron_right", 0xE5CC},
    {"clear_all", 0xE0B8},
    {"close", 0xE5CD},
    {"cloud_done", 0xE2BF},
    {"cloud_off", 0xE2C1},
    {"cloud_upload", 0xE2C3},
    {"comment", 0xE0B9},
    {"contact_page", 0xF22E},
    {"contacts", 0xE0BA},
    {"content_copy", 0xE14D},
    {"corporate_fare", 0xF1D0},
    {"create_new_folder", 0xE2CC},
    {"dark_mode", 0xE51C},
    {"dashboard", 0xE871},
    {"date_range", 0xE916},
    {"delete", 0xE872},
    {"delete_forever", 0xE92B},
    {"description", 0xE873},
    {"devices", 0xE1B1},
    {"dns", 0xE875},
    {"done_all", 0xE877},
    {"download", 0xF090},
    {"drafts", 0xE151},
    {"drag_indicator", 0xE945},
    {"edit", 0xE3C9},
    {"error", 0xE000},
    {"error_outline", 0xE001},
    {"event_available", 0xE614},
    {"expand_more", 0xE5CF},
    {"file_download", 0xE2C4},
    {"file_upload", 0xE2C6},
    {"filter_alt", 0xEF4F},
    {"filter_alt_off", 0xEB32},
    {"fingerprint", 0xE90D},
    {"flag", 0xE153},
    {"folder", 0xE2C7},
    {"folder_open", 0xE2C8},
    {"folder_special", 0xE617},
    {"format_color_fill", 0xE23A},
    {"format_list_bulleted", 0xE241},
    {"free_breakfast", 0xEB44},
    {"functions", 0xE24A},
    {"gavel", 0xE90E},
    {"gradient", 0xE3E9},
    {"groups", 0xF233},
    {"handyman", 0xF10B},
    {"help_outline", 0xE8FD},
    {"history", 0xE889},
    {"hourglass_empty", 0xE88B},
    {"html", 0xEB7E},
    {"image", 0xE3F4},
    {"insert_drive_file", 0xE24D},
    {"insights", 0xF092},
    {"inventory", 0xE179},
    {"inventory_2", 0xE1A1},
    {"label", 0xE892},
    {"language", 0xE894},
    {"layers", 0xE53B},
    {"light_mode", 0xE518},
    {"link", 0xE157},
    {"link_off", 0xE16F},
    {"list", 0xE896},
    {"local_offer", 0xE54E},
    {"local_shipping", 0xE558},
    {"lock", 0xE897},
    {"lock_clock", 0xEF57},
    {"login", 0xEA77},
    {"logout", 0xE9BA},
    {"manage_accounts", 0xF02E},
    {"menu", 0xE5D2},
    {"monitor_heart", 0xEAA2},
    {"more_vert", 0xE5D4},
    {"move_to_inbox", 0xE168},
    {"notifications_active", 0xE7F7},
    {"open_in_new", 0xE89E},
    {"outbox", 0xEF5F},
    {"paid", 0xF041},
    {"people_alt", 0xEA21},
    {"person", 0xE7FD},
    {"person_off", 0xE510},
    {"person_remove", 0xEF66},
    {"phone_iphone", 0xE325},
    {"photo_camera", 0xE412},
    {"picture_as_pdf", 0xE415},
    {"pie_chart", 0xE6C4},
    {"pivot_table_chart", 0xE9CE},
    {"play_arrow", 0xE037},
    {"point_of_sale", 0xF17E},
    {"qr_code_scanner", 0xF206},
    {"receipt_long", 0xEF6E},
    {"refresh", 0xE5D5},
    {"remove", 0xE15B},
    {"replay", 0xE042},
    {"report", 0xE160},
    {"restore", 0xE8B3},
    {"rocket_launch", 0xEB9B},
    {"route", 0xEACD},
    {"rss_feed", 0xE0E5},
    {"rule_folder", 0xF1C9},
    {"save", 0xE161},
    {"schedule", 0xE8B5},
    {"school", 0xE80C},
    {"search", 0xE8B6},
    {"send", 0xE163},
    {"settings", 0xE8B8},
    {"settings_backup_restore", 0xE8BA},
    {"shield", 0xE9E0},
    {"shopping_bag", 0xF1CC},
    {"shopping_cart", 0xE8CC},
    {"show_chart", 0xE6E1},
    {"slideshow", 0xE41B},
    {"smart_toy", 0xF06C},
    {"space_dashboard", 0xE66B},
    {"speed", 0xE9E4},
    {"store", 0xE8D1},
    {"table_chart", 0xE265},
    {"timer", 0xE425},
    {"today", 0xE8DF},
    {"toggle_on", 0xE9F6},
    {"touch_app", 0xE913},
    {"trending_down", 0xE8E3},
    {"trending_up", 0xE8E5},
    {"tune", 0xE429},
    {"undo", 0xE166},
    {"upload_file", 0xE9FC},
    {"visibility", 0xE8F4},
    {"volume_off", 0xE04F},
    {"volume_up", 0xE050},
    {"warehouse", 0xEBB8},
    {"warning", 0xE002},
    {"warning_amber", 0xF083},
    {"wifi_off", 0xE648},
    {"work", 0xE8F9},
});

// Holds the target by name rather than by glyph, so each name must also be present in the name
// table; one missing there gives no glyph, just as an unlisted code point does.
struct MappedGlyph {
    char32_t codePoint;
    std::string_view name;
};

// Code points of the solid set used by the menu and the side menu, mapped by
// meaning.
constexpr auto kSolid = std::to_array<MappedGlyph>({
    {0xE097, "trending_down"},  // expenses
    {0xE098, "trending_up"},    // income
    {0xF013, "settings"},       // cog
    {0xF02C, "local_offer"},    // tags
    {0xF071, "warning"},        // warning triangle
    {0xF07A, "shopping_cart"},  // cart
    {0xF09E, "rss_feed"},       // feed
    {0xF0AC, "language"},       // globe
    {0xF0AE, "checklist"},      // tasks
    {0xF0CA, "format_list_bulleted"},
    {0xF0EE, "cloud_upload"},     // upload to the cloud
    {0xF127, "link_off"},         // broken link
    {0xF135, "rocket_launch"},    // rocket
    {0xF140, "adjust"},           // target
    {0xF19C, "account_balance"},  // bank
    {0xF1DD, "article"},          // paragraph
    {0xF1DE, "tune"},             // sliders
    {0xF1FE, "area_chart"},       // area chart
    {0xF200, "pie_chart"},
    {0xF201, "show_chart"},    // line chart
    {0xF233, "dns"},           // server
    {0xF2BB, "contact_page"},  // address card
    {0xF3ED, "shield"},
    {0xF468, "inventory_2"},  // boxes
    {0xF46C, "checklist"},    // clipboard with checks
    {0xF46D, "assignment"},   // clipboard with a list
    {0xF494, "warehouse"},
    {0xF4D7, "route"},
    {0xF4FB, "account_circle"},   // avatar placeholder
    {0xF508, "badge"},            // staff member
    {0xF509, "manage_accounts"},  // people with a cog
    {0xF51E, "paid"},             // coins
    {0xF52B, "logout"},           // open door
    {0xF542, "account_tree"},     // project diagram
    {0xF56C, "description"},      // contract
    {0xF5FD, "layers"},
    {0xF625, "speed"},          // gauge
    {0xF788, "point_of_sale"},  // cash register
    {0xF7D9, "handyman"},       // tools
});

// Searched only for code points of the regular set. A code point can be in both tables, as 0xF2BB
// is, or in one only: 0xF07C is found here but not among the solid ones.
constexpr auto kRegular = std::to_array<MappedGlyph>({
    {0xF073, "calendar_month"},
    {0xF07C, "folder_open"},
    {0xF080, "bar_chart"},
    {0xF15B, "insert_drive_file"},
    {0xF15C, "description"},
    {0xF274, "event_available"},
    {0xF2B9, "contacts"},      // address book
    {0xF2BB, "contact_page"},  // address card
    {0xF2C2, "badge"},         // identity card
});

// Two lookups in a row: code point to name, then name to glyph. From the solid table 0xF0AE gives
// "checklist", which gives 0xE6B1.
template <std::size_t N>
std::optional<char32_t> mapped(const std::array<MappedGlyph, N>& table, char32_t codePoint) {
    // A linear scan, so these tables need no particular order; if a code point were listed twice,
    // the first row would win.
    const auto it = std::find_if(table.begin(), table.end(),
                                 [&](const MappedGlyph& m) { return m.codePoint == codePoint; });
    if (it == table.end()) {
        return std::nullopt;
    }
    // The length is passed along because a string_view does not promise a terminating zero. The
    // temporary string lives until the lookup has returned, and the result is a plain number that
    // does not refer to it.
    return AppIcons::glyph(QString::fromLatin1(it->name.data(), qsizetype(it->name.size())));
}

}  // namespace

// An empty or unlisted name such as "home" ends up as 0xE8B6, so callers cannot tell it from a
// real request for "search".
char32_t AppIcons::glyphOrSearch(QStringView name) {
    return glyph(name).value_or(kSearch);
}

// Matching is exact and case-sensitive: "add" gives 0xE145, "Add" gives nothing.
std::optional<char32_t> AppIcons::glyph(QStringView name) {
    // The byte array must outlive the search, since `key` only points into its buffer.
    const QByteArray latin = name.toLatin1();
    const std::string_view key(latin.constData(), std::size_t(latin.size()));
    const auto it =
        std::lower_bound(kNamed.begin(), kNamed.end(), key,
                         [](const NamedGlyph& g, std::string_view k) { return g.name < k; });
    // `lower_bound` returns the first name not less than the key, which need not be the key
    // itself. For "addx" it stops at "adjust", so equality is checked; a key sorting after "work"
    // gives the end iterator, which must be tested before it is dereferenced.
    if (it == kNamed.end() || it->name != key) {
        return std::nullopt;
    }
    return it->glyph;
}

std::optional<char32_t> AppIcons::fromSolid(char32_t codePoint) {
    return mapped(kSolid, codePoint);
}

std::optional<char32_t> AppIcons::fromRegular(char32_t codePoint) {
    return mapped(kRegular, codePoint);
}

QString AppIcons::text(char32_t glyph) {
    // The length of 1 makes this a single code point with no terminator needed. The code points in
    // the tables fit one UTF-16 unit; one above 0xFFFF would become a surrogate pair, so the text
    // would have length 2.
    return QString::fromUcs4(&glyph, 1);
}
