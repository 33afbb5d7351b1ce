/*
 * Answers both queries from one table, so a row added there shows up in the name list and in the
 * role lookup alike. Row order and role order are what callers see.
 */
#include "config/app_modules.h"

#include <QList>
#include <QPair>

namespace {

using ModuleRow = QPair<QString, QStringList>;

const QList<ModuleRow>& moduleTable() {
    static const QList<ModuleRow> table = [] {
        // Rows that differ spell out their own list; the stock module, for one, has Operator where
        // this list has Editor.
        const QStringList usual{u"Admin"_qs, u"Editor"_qs, u"Viewer"_qs};
        return QList<ModuleRow>{
            {AppModules::kFinanceManager,
             {u"Admin"_qs, u"Editor"_qs, u"Viewer"_qs, u"ArchiveEditor"_qs}},
            // Targets have no administrators of their own.
            {AppModules::kTargetManager, {u"Editor"_qs, u"Viewer"_qs}},
            {AppModules::kAssetManager, usual},
            {AppModules::kStockManager, {u"Admin"_qs, u"Operator"_qs, u"Viewer"_qs}},
            {AppModules::kCmsManager, usual},
            {AppModules::kEmployeeManager, usual},
            {AppModules::kPdksManager, usual},
            {AppModules::kReportManager, usual},
            {AppModules::kAuditManager, usual},
            {AppModules::kMediaManager, usual},
            {AppModules::kSalesManager, usual},
            {AppModules::kInsuranceManager, usual},
            {AppModules::kProjectManager, usual},
        };
    }();
    return table;
}

}  // namespace

const QStringList& AppModules::all() {
    static const QStringList names = [] {
        QStringList list;
        for (const ModuleRow& row : moduleTable()) {
            list.append(row.first);
        }
        return list;
    }();
    return names;
}

QStringList AppModules::rolesOf(const QString& module) {
    for (const ModuleRow& row : moduleTable()) {
        // An exact, case-sensitive match, so "financemanager" falls through to the empty list.
        // Names are unique in the table; with a duplicate only the first row would count.
        if (row.first == module) {
            return row.second;
        }
    }
    return {};
}
