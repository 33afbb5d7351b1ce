/*
 * Looks up an asset's status code in one fixed table for its Turkish label and its colour. Both
 * functions fall back on their own when the code is missing or not in the table, so they take
 * whatever status a record holds.
 */
#include "widgets/assets/asset_status.h"

#include "config/theme_resolver.h"

#include <QHash>

namespace {

struct StatusLook {
    QString label;
    // A 0 here stands for no colour of its own; color() then gives the theme's grey, as for
    // "RETIRED".
    QRgb color;
};

const QHash<QString, StatusLook>& looks() {
    static const QHash<QString, StatusLook> known{
        {QStringLiteral("ACTIVE"), {QStringLiteral("Aktif"), 0xFF00E676}},
        {QStringLiteral("OUT_OF_SERVICE"), {QStringLiteral("Servis Dışı"), 0xFFF44336}},
        {QStringLiteral("HAS_FAILURE"), {QStringLiteral("Arızalı"), 0xFFF44336}},
        {QStringLiteral("IN_MAINTENANCE"), {QStringLiteral("Bakımda"), 0xFFFFC107}},
        {QStringLiteral("IN_REPAIR"), {QStringLiteral("Tamirde"), 0xFFFFC107}},
        {QStringLiteral("SCRAP"), {QStringLiteral("Hurda"), 0xFFFF5722}},
        {QStringLiteral("RETIRED"), {QStringLiteral("Emekli"), 0}},
        {QStringLiteral("RESERVED"), {QStringLiteral("Rezerve"), 0xFF00BCD4}},
        {QStringLiteral("SOLD"), {QStringLiteral("Satıldı"), 0xFFFF5722}},
    };
    return known;
}

// The theme is read at the call, so a colour kept across a theme change goes stale.
QColor slateGrey() {
    return QColor::fromRgb(isDarkNow() ? 0xFF94A3B8 : 0xFF475569);
}

}  // namespace

QString AssetStatus::label(const std::optional<QString>& status) {
    if (!status) {
        return QStringLiteral("—");
    }
    const auto found = looks().constFind(*status);
    return found == looks().constEnd() ? *status : found->label;
}

QColor AssetStatus::color(const std::optional<QString>& status) {
    // The end iterator stands in for a missing status, so one test below covers missing and
    // unknown.
    const auto found = status ? looks().constFind(*status) : looks().constEnd();
    if (found == looks().constEnd() || found->color == 0) {
        return slateGrey();
    }
    return QColor::fromRgb(found->color);
}
