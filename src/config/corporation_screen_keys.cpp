/*
 * Keeps the fixed list of screen keys with their Turkish labels and finds the label for a key. The
 * table is built on the first call and lives until the program ends, so the reference handed out
 * stays valid.
 */
#include "config/corporation_screen_keys.h"

namespace CorporationScreenKeys {

const QList<CorporationScreenKey>& labelTable() {
    static const QList<CorporationScreenKey> table{
        {QStringLiteral("FINANCE"), QStringLiteral("Finans")},
        {QStringLiteral("EMPLOYEE"), QStringLiteral("Personel Takip")},
        {QStringLiteral("ASSET_STOCK"), QStringLiteral("Varlık & Stok")},
        {QStringLiteral("CMS"), QStringLiteral("İçerik Yönetimi")},
        {QStringLiteral("PIVOT_TABLES"), QStringLiteral("Pivot Tablolar")},
        {QStringLiteral("PENDING_SYNC"), QStringLiteral("Bekleyen Kayıtlar")},
        {QStringLiteral("MEDIA_LIBRARY"), QStringLiteral("Dosya Kütüphanesi")},
        {QStringLiteral("AUDIT"), QStringLiteral("Denetimler")},
        {QStringLiteral("REPORTS"), QStringLiteral("Raporlar")},
        // The dialog spells it with a dotless ı, unlike the menu group.
        {QStringLiteral("INSURANCE"), QStringLiteral("Sıgortacılık")},
        {QStringLiteral("PROJECT"), QStringLiteral("Proje Yönetimi")},
    };
    return table;
}

// Compares exactly, case included. An unknown key comes back unchanged, so a caller has something
// to show: "SALES", which has no row, gives "SALES".
QString labelOf(const QString& key) {
    for (const CorporationScreenKey& entry : labelTable()) {
        if (entry.key == key) {
            return entry.label;
        }
    }
    return key;
}

}  // namespace CorporationScreenKeys
