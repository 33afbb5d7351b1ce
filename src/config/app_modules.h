// The permission modules with the roles each accepts. The identity server's
// group paths carry these names; the role dialogs of user administration
// offer them.
#pragma once

#include <QString>
#include <QStringList>

class AppModules {
public:
    static inline const QString kFinanceManager = QStringLiteral("FinanceManager");
    static inline const QString kTargetManager = QStringLiteral("TargetManager");
    static inline const QString kAssetManager = QStringLiteral("AssetManager");
    static inline const QString kStockManager = QStringLiteral("StockManager");
    static inline const QString kCmsManager = QStringLiteral("CmsManager");
    static inline const QString kEmployeeManager = QStringLiteral("EmployeeManager");
    static inline const QString kPdksManager = QStringLiteral("PdksManager");
    static inline const QString kReportManager = QStringLiteral("ReportManager");
    static inline const QString kAuditManager = QStringLiteral("AuditManager");
    static inline const QString kMediaManager = QStringLiteral("MediaManager");
    static inline const QString kSalesManager = QStringLiteral("SalesManager");
    static inline const QString kInsuranceManager = QStringLiteral("InsuranceManager");
    static inline const QString kProjectManager = QStringLiteral("ProjectManager");

    // The thirteen module names in table order.
    static const QStringList& all();
    // The roles `module` accepts, in order; empty for an unknown module.
    static QStringList rolesOf(const QString& module);
};
