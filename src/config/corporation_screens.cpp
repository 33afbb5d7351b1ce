/*
 * Derives the key lists for the dialog and the menu, and the label lookup, from one table of keys
 * and labels. A row added there reaches all three, and its position sets the order in both lists.
 */
#include "config/corporation_screens.h"

#include <QList>
#include <QPair>

namespace {

const QList<QPair<QString, QString>>& labelledKeys() {
    // "Sıgortacılık" is the dialog's own spelling; the menu group is
    // "Sigortacılık".
    static const QList<QPair<QString, QString>> table{
        {CorporationScreens::kFinance, u"Finans"_qs},
        {CorporationScreens::kEmployee, u"Personel Takip"_qs},
        {CorporationScreens::kAssetStock, u"Varlık & Stok"_qs},
        {CorporationScreens::kCms, u"İçerik Yönetimi"_qs},
        {CorporationScreens::kPivotTables, u"Pivot Tablolar"_qs},
        {CorporationScreens::kPendingSync, u"Bekleyen Kayıtlar"_qs},
        {CorporationScreens::kMediaLibrary, u"Dosya Kütüphanesi"_qs},
        {CorporationScreens::kAudit, u"Denetimler"_qs},
        {CorporationScreens::kReports, u"Raporlar"_qs},
        {CorporationScreens::kInsurance, u"Sıgortacılık"_qs},
        {CorporationScreens::kProject, u"Proje Yönetimi"_qs},
    };
    return table;
}

}  // namespace

const QStringList& CorporationScreens::dialogKeys() {
    // The lambda runs once, on the first call; later calls return the same list.
    static const QStringList keys = [] {
        QStringList list;
        for (const auto& row : labelledKeys()) {
            list.append(row.first);
        }
        return list;
    }();
    return keys;
}

const QStringList& CorporationScreens::menuKeys() {
    // The dialog's eleven keys followed by kSales, which has no row in the table because the
    // dialog does not offer it.
    static const QStringList keys = dialogKeys() + QStringList{kSales};
    return keys;
}

QString CorporationScreens::label(const QString& key) {
    for (const auto& row : labelledKeys()) {
        if (row.first == key) {
            return row.second;
        }
    }
    // A null string marks a key without a row, so the caller must handle it;
    // CorporationScreenKeys::labelOf() returns the key instead.
    return {};
}
