// The pivot engine: groups records by the texts of the row and column fields
// and aggregates each measure over every cell, every row, every column and the
// whole table. Pure: it reads the records through the given functions and
// keeps nothing.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <vector>

#include "util/pivot/pivot_number.h"

// One record of a pivot category, of the category's own record type.
using PivotRecord = std::any;
// The records of one cell, in input order; they point into the caller's list.
using PivotRecordRefs = std::vector<const PivotRecord*>;

// A dimension: the text a record is grouped under. It never yields an empty
// text ("—" for missing data).
struct PivotFieldDef {
    QString key;
    QString label;
    std::function<QString(const PivotRecord&)> value;
};

// A figure over a group of records: a cell, or a row, a column or the whole
// table for the totals, so a total follows the measure's own rule (an
// average of the row's records, not a sum of cell averages). Only called
// with records.
struct PivotMeasureDef {
    QString key;
    QString label;
    std::function<PivotNumber(const PivotRecordRefs&)> aggregate;
};

// measure key -> figure
using PivotFigures = QHash<QString, PivotNumber>;

struct PivotResult {
    QStringList rowKeys;     // ascending by UTF-16 code units
    QStringList columnKeys;  // ascending by UTF-16 code units
    std::vector<PivotMeasureDef> measures;
    // row key -> column key -> figures; every pair is present.
    QHash<QString, QHash<QString, PivotFigures>> cells;
    QHash<QString, PivotFigures> rowTotals;
    QHash<QString, PivotFigures> columnTotals;
    PivotFigures grandTotals;

    // 0 for a key the result does not hold.
    PivotNumber grandTotal(const QString& measureKey) const;
    PivotNumber cell(const QString& rowKey, const QString& columnKey,
                     const QString& measureKey) const;
    PivotNumber rowTotal(const QString& rowKey, const QString& measureKey) const;
    PivotNumber columnTotal(const QString& columnKey, const QString& measureKey) const;
};

// The values of the fields joined by " / ", in field order.
QString pivotCompositeKey(const std::vector<PivotFieldDef>& fields, const PivotRecord& record);

// Code unit by code unit, a prefix first: no locale, no case folding.
bool pivotKeyLess(const QString& a, const QString& b);

// The empty result when any list is empty.
PivotResult computePivot(const std::vector<PivotRecord>& records,
                         const std::vector<PivotFieldDef>& rowFields,
                         const std::vector<PivotFieldDef>& columnFields,
                         const std::vector<PivotMeasureDef>& measures);
