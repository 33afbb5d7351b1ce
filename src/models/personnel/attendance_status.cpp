/*
 * Looks compliance codes up in one constant table that holds their words, colour and lateness. The
 * four public functions share one search and differ in what they do when it finds nothing: label
 * and badge hand the code back, color gives the theme's secondary text colour, and isLate answers
 * false.
 */
#include "models/personnel/attendance_status.h"

#include <array>

#include "config/app_tokens.h"

namespace {

struct Code {
    const char16_t* code;
    const char16_t* label;
    // Stored as written rather than upper-cased from the label: the dotted İ.
    const char16_t* badge;
    QRgb color;
    // Kept apart from the colour, so recolouring a code does not change whether it counts as late.
    bool late;
};

constexpr QRgb kGreen = 0xFF2E7D32;
constexpr QRgb kOrange = 0xFFE65100;
constexpr QRgb kLightRed = 0xFFEF5350;
constexpr QRgb kDarkRed = 0xFFB71C1C;
constexpr QRgb kPurple = 0xFF6A1B9A;
constexpr QRgb kBlueGrey = 0xFF546E7A;

// The size is written out and must match the rows: with a tenth row and 9 here the code does not
// compile, while too large a size compiles and adds rows with null texts.
constexpr std::array<Code, 9> kCodes{{
    {u"COMPLIANT", u"Uygun", u"UYGUN", kGreen, false},
    {u"LATE", u"Geç", u"GEÇ", kOrange, true},
    {u"EARLY_EXIT", u"Erken Çıkış", u"ERKEN ÇIKIŞ", kLightRed, false},
    {u"LATE_AND_EARLY_EXIT", u"Geç + Erken Çıkış", u"GEÇ + ERKEN ÇIKIŞ", kOrange, true},
    {u"ABSENT", u"Gelmedi", u"GELMEDİ", kDarkRed, false},
    {u"INCOMPLETE_PUNCHES", u"Eksik Basım", u"EKSİK BASIM", kPurple, false},
    {u"OFF_DAY_WORK", u"Plansız Çalışma", u"PLANSIZ ÇALIŞMA", kBlueGrey, false},
    {u"WORKED_ON_LEAVE", u"İzinde Çalışma", u"İZİNDE ÇALIŞMA", kBlueGrey, false},
    {u"OUTSIDE_SHIFT_ENTRY", u"Vardiya Dışı Giriş", u"VARDİYA DIŞI GİRİŞ", kBlueGrey, false},
}};

// A null result means either an absent or an unknown code; callers that treat the two differently
// must check the optional themselves.
const Code* find(const std::optional<QString>& code) {
    if (!code) {
        return nullptr;
    }
    for (const Code& entry : kCodes) {
        if (*code == QStringView(entry.code)) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace

std::optional<QString> AttendanceStatus::label(const std::optional<QString>& code) {
    const Code* entry = find(code);
    return entry ? std::optional<QString>(QString::fromUtf16(entry->label)) : code;
}

QString AttendanceStatus::badge(const std::optional<QString>& code) {
    // Has to come before the last line, which dereferences the optional when no row was found.
    if (!code) {
        return QStringLiteral("BELİRSİZ");
    }
    const Code* entry = find(code);
    return entry ? QString::fromUtf16(entry->badge) : *code;
}

QColor AttendanceStatus::color(const std::optional<QString>& code) {
    if (const Code* entry = find(code)) {
        return QColor::fromRgb(entry->color);
    }
    return AppTokens::textSecondary();
}

bool AttendanceStatus::isLate(const std::optional<QString>& code) {
    const Code* entry = find(code);
    return entry && entry->late;
}
