/*
 * Turns the codes of a fault's priority and status into the Turkish labels, icons and colours
 * shown for them. The two option lists are built once and shared by reference; priorityLabel()
 * searches the first, while the card's status label keeps its own wording. The other functions
 * compare the code afresh at each call, so a colour that depends on the theme is right for the
 * moment it was asked for. A missing or unknown code has an answer everywhere, so callers need no
 * check of their own.
 */
#include "widgets/assets/asset_fault_look.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"

namespace {

constexpr QRgb kFaultOrange = 0xFFFF9800;
constexpr QRgb kFaultGreen = 0xFF4CAF50;
constexpr QRgb kFaultRed = 0xFFF44336;
constexpr QRgb kFaultAmber = 0xFFFFC107;
constexpr QRgb kFaultCyan = 0xFF00BCD4;

// Falls back to 0 when the icon set has no glyph of that name.
char32_t faultGlyph(QStringView name) {
    return AppIcons::glyph(name).value_or(0);
}

}  // namespace

namespace AssetFaultLook {

// Built at the first call and kept until the program ends, so the reference may be held.
const QList<Option>& priorities() {
    static const QList<Option> options{
        {QStringLiteral("LOW"), QStringLiteral("Düşük"), faultGlyph(u"flag")},
        {QStringLiteral("MEDIUM"), QStringLiteral("Orta"), faultGlyph(u"flag")},
        {QStringLiteral("HIGH"), QStringLiteral("Yüksek"), faultGlyph(u"flag")},
        {QStringLiteral("URGENT"), QStringLiteral("ACİL"), faultGlyph(u"flag")},
    };
    return options;
}

// The status dialog pairs its tiles with this list by index, so the order must not change while a
// dialog is open.
const QList<Option>& statuses() {
    static const QList<Option> options{
        {QStringLiteral("PENDING"), QStringLiteral("Beklemede"), faultGlyph(u"hourglass_empty")},
        {QStringLiteral("IN_PROGRESS"), QStringLiteral("Devam Ediyor"), faultGlyph(u"autorenew")},
        {QStringLiteral("RESOLVED"), QStringLiteral("Çözüldü"), faultGlyph(u"check_circle")},
        {QStringLiteral("CANCELLED"), QStringLiteral("İptal Edildi"), faultGlyph(u"cancel")},
    };
    return options;
}

QString priorityLabel(const std::optional<QString>& priority) {
    if (!priority) {
        return QStringLiteral("—");
    }
    for (const Option& option : priorities()) {
        if (option.value == *priority) {
            return option.label;
        }
    }
    // A code outside the list is shown raw, so a new one still reads as something.
    return *priority;
}

QColor priorityColor(const std::optional<QString>& priority) {
    // A missing priority becomes an empty string, which matches no branch and ends in the grey, as
    // "LOW" does.
    const QString value = priority.value_or(QString());
    if (value == u"MEDIUM") {
        return QColor::fromRgba(kFaultAmber);
    }
    if (value == u"HIGH") {
        return QColor::fromRgba(kFaultOrange);
    }
    if (value == u"URGENT") {
        return QColor::fromRgba(kFaultRed);
    }
    return AppTokens::textSecondary();
}

QString cardStatusLabel(const std::optional<QString>& status) {
    if (!status) {
        return QStringLiteral("—");
    }
    if (*status == u"PENDING") {
        return QStringLiteral("Beklemede");
    }
    if (*status == u"IN_PROGRESS") {
        return QStringLiteral("Devam Ediyor");
    }
    if (*status == u"RESOLVED") {
        return QStringLiteral("Çözüldü");
    }
    // Shorter than the "İptal Edildi" of statuses(), which is why this function doesn't search
    // that list.
    if (*status == u"CANCELLED") {
        return QStringLiteral("İptal");
    }
    return *status;
}

QColor cardStatusColor(const std::optional<QString>& status) {
    const QString value = status.value_or(QString());
    if (value == u"PENDING") {
        return QColor::fromRgba(kFaultRed);
    }
    if (value == u"IN_PROGRESS") {
        return QColor::fromRgba(kFaultAmber);
    }
    if (value == u"RESOLVED") {
        return QColor::fromRgba(kFaultGreen);
    }
    if (value == u"CANCELLED") {
        // fromRgb() drops the alpha byte and gives an opaque colour. The grey is chosen at the
        // call, so it has to be asked for again after a theme change.
        return QColor::fromRgb(isDarkNow() ? 0xFF616161 : 0xFFBDBDBD);
    }
    return AppTokens::textSecondary();
}

// Two codes differ from the card: "PENDING" is amber here and red there, "CANCELLED" red here and
// grey there.
QColor dialogStatusColor(const QString& status) {
    if (status == u"PENDING") {
        return QColor::fromRgba(kFaultAmber);
    }
    if (status == u"IN_PROGRESS") {
        return QColor::fromRgba(kFaultCyan);
    }
    if (status == u"RESOLVED") {
        return QColor::fromRgba(kFaultGreen);
    }
    if (status == u"CANCELLED") {
        return QColor::fromRgba(kFaultRed);
    }
    return AppTokens::textSecondary();
}

QString assetTitle(const std::optional<QString>& assetName) {
    // An empty name counts as missing.
    return assetName && !assetName->isEmpty() ? *assetName : QStringLiteral("Demirbaş");
}

}  // namespace AssetFaultLook
