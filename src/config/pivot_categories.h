// The four data categories of the pivot tables: who may open each, how its
// records are fetched for a range of dates, the fields they are grouped by and
// the measures over them. Built once, never changed.
#pragma once

#include <QCoroTask>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "util/date_time.h"
#include "util/grid/filter_param.h"
#include "util/pivot/pivot_engine.h"

// The instants a fetch covers, both included.
struct PivotDateRange {
    DateTime start;
    DateTime end;

    // From midnight of the first day through the last millisecond of the last.
    static PivotDateRange ofPickedDays(QDate first, QDate last);
};

// What a fetch read: the category's records for the range, every page of its
// sources, and whether a source held more records than a fetch reads (then
// the oldest of the range are left out, as sources answer newest first).
struct PivotFetched {
    std::vector<PivotRecord> records;
    bool cut = false;
};

using PivotFetch = std::function<QCoro::Task<PivotFetched>(PivotDateRange)>;

struct PivotCategoryConfig {
    QString key;
    QString label;
    QString module;  // a role of this module in the selected business opens it
    PivotFetch fetch;
    std::vector<PivotFieldDef> fields;      // in the order of the field pool
    std::vector<PivotMeasureDef> measures;  // in the order of the measure pool
    std::optional<QStringList> defaultRows;
    std::optional<QStringList> defaultColumns;
    std::optional<QStringList> defaultMeasures;

    const PivotFieldDef* field(const QString& fieldKey) const;
    const PivotMeasureDef* measure(const QString& measureKey) const;
};

// "pdks", "finans", "demirbasAriza", "malzemeIstek" in this order.
const std::vector<PivotCategoryConfig>& pivotCategories();
// The categories whose module the signed-in user may open in the selected
// business; none without a session.
std::vector<PivotCategoryConfig> accessiblePivotCategories();

// What the fetches learnt for the value functions: each fetch refills the maps
// of its own category in one step. Lives as long as the process.
struct PivotLookupState {
    QHash<QString, QString> employeeNames;           // employee id -> name
    QHash<QString, QString> leaveTypeByEmployeeDay;  // "id|2024-03-07" -> leave label
    QHash<QString, QString> expenseCategoryNames;    // category id -> name
    QString businessName = QStringLiteral("—");
};
PivotLookupState& pivotLookupState();

// The functions the categories' fields and measures are built from; none fails.
namespace PivotFunctions {

// The text itself (untrimmed) unless missing or blank, else "—".
QString orDash(const std::optional<QString>& text);
// "2024-03", "2024-03-07" and "07" of the date's own calendar fields; "—" when missing.
QString monthKey(const std::optional<DateTime>& date);
QString dayKey(const std::optional<DateTime>& date);
QString dayOfMonthKey(const std::optional<DateTime>& date);
// "—" for a missing or empty code, else the status label (unknown codes as they are).
QString complianceLabel(const std::optional<QString>& code);
bool isIncomeType(const std::optional<QString>& type);
bool isExpenseType(const std::optional<QString>& type);
// "Gider", else "Gelir", else the type itself or "—".
QString financeTypeKey(const std::optional<QString>& type);
// Incomes and other types add, expenses subtract: a real, or the integer 0
// when no entry has an amount. The "totalAmount" of cells and totals alike.
PivotNumber financeSignedTotal(const PivotRecordRefs& ledgerEntries);
// First and last name joined and trimmed; "—" when that leaves nothing.
QString employeeName(const std::optional<QString>& firstName,
                     const std::optional<QString>& lastName);
// The selected business ("" without one), records in use, `dateField`
// between the range's ends as local ISO texts.
std::vector<FilterParam> businessScopedRangeFilters(const std::string& dateField,
                                                    const PivotDateRange& range);
std::vector<FilterParam> businessScopedRangeFilters(const std::string& dateField,
                                                    const PivotDateRange& range,
                                                    const QString& businessId);

}  // namespace PivotFunctions
