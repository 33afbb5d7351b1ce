// The screens a corporation may switch off, by their upper-case keys. A
// corporation record carries the list of its switched-off keys; the menu
// consults twelve keys, the screen-access dialog offers eleven of them.
#pragma once

#include <QString>
#include <QStringList>

class CorporationScreens {
public:
    static inline const QString kFinance = QStringLiteral("FINANCE");
    static inline const QString kEmployee = QStringLiteral("EMPLOYEE");
    static inline const QString kAssetStock = QStringLiteral("ASSET_STOCK");
    static inline const QString kCms = QStringLiteral("CMS");
    static inline const QString kPivotTables = QStringLiteral("PIVOT_TABLES");
    static inline const QString kPendingSync = QStringLiteral("PENDING_SYNC");
    static inline const QString kMediaLibrary = QStringLiteral("MEDIA_LIBRARY");
    static inline const QString kAudit = QStringLiteral("AUDIT");
    static inline const QString kReports = QStringLiteral("REPORTS");
    static inline const QString kInsurance = QStringLiteral("INSURANCE");
    static inline const QString kProject = QStringLiteral("PROJECT");
    // Honoured by the menu, but never offered by the dialog: only the server
    // can switch it off.
    static inline const QString kSales = QStringLiteral("SALES");

    // The eleven keys the screen-access dialog offers, in its order.
    static const QStringList& dialogKeys();
    // Every key the menu consults (the dialog's and "SALES").
    static const QStringList& menuKeys();
    // The dialog's label of `key`; empty for a key the dialog does not offer.
    static QString label(const QString& key);
};
