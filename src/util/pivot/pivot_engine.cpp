/*
 * Builds a pivot table in two passes and answers lookups on the finished result. The first pass
 * sorts pointers to the records into groups by cell, row and column, and the second runs the
 * measures over each group. Keys are the joined field texts, so the lookups need the same texts
 * that pivotCompositeKey made.
 */
#include "util/pivot/pivot_engine.h"

#include <algorithm>
#include <utility>

namespace {

// A missing key and a missing measure both end as the default PivotNumber, the integer 0, so
// callers need no check of their own.
PivotNumber pivotFigureOf(const QHash<QString, PivotFigures>& table, const QString& key,
                          const QString& measureKey) {
    const auto figures = table.constFind(key);
    return figures == table.constEnd() ? PivotNumber() : figures->value(measureKey);
}

}  // namespace

PivotNumber PivotResult::grandTotal(const QString& measureKey) const {
    return grandTotals.value(measureKey);
}

PivotNumber PivotResult::cell(const QString& rowKey, const QString& columnKey,
                              const QString& measureKey) const {
    const auto row = cells.constFind(rowKey);
    return row == cells.constEnd() ? PivotNumber() : pivotFigureOf(*row, columnKey, measureKey);
}

PivotNumber PivotResult::rowTotal(const QString& rowKey, const QString& measureKey) const {
    return pivotFigureOf(rowTotals, rowKey, measureKey);
}

PivotNumber PivotResult::columnTotal(const QString& columnKey, const QString& measureKey) const {
    return pivotFigureOf(columnTotals, columnKey, measureKey);
}

// Fields with the values "A" and "B" give "A / B"; a single field gives its text without a
// separator.
QString pivotCompositeKey(const std::vector<PivotFieldDef>& fields, const PivotRecord& record) {
    QString key;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            key += QStringLiteral(" / ");
        }
        key += fields[i].value(record);
    }
    return key;
}

// Capitals come before small letters, so "Z" sorts before "a", and "ab" sorts before "abc".
bool pivotKeyLess(const QString& a, const QString& b) {
    return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                        b.utf16() + b.size());
}

PivotResult computePivot(const std::vector<PivotRecord>& records,
                         const std::vector<PivotFieldDef>& rowFields,
                         const std::vector<PivotFieldDef>& columnFields,
                         const std::vector<PivotMeasureDef>& measures) {
    PivotResult result;
    if (records.empty() || rowFields.empty() || columnFields.empty() || measures.empty()) {
        return result;
    }

    // Every record joins its cell, its row, its column and the whole table;
    // the totals are measured over those groups, never added up from cells.
    QHash<QString, QHash<QString, PivotRecordRefs>> groups;
    QHash<QString, PivotRecordRefs> rowRecords;
    QHash<QString, PivotRecordRefs> columnRecords;
    PivotRecordRefs allRecords;
    allRecords.reserve(records.size());
    for (const PivotRecord& record : records) {
        const QString rowKey = pivotCompositeKey(rowFields, record);
        const QString columnKey = pivotCompositeKey(columnFields, record);
        // The groups hold pointers into `records`, which stays unchanged for the whole call, so no
        // record is copied.
        groups[rowKey][columnKey].push_back(&record);
        rowRecords[rowKey].push_back(&record);
        columnRecords[columnKey].push_back(&record);
        allRecords.push_back(&record);
    }
    result.rowKeys = rowRecords.keys();
    result.columnKeys = columnRecords.keys();
    // QHash returns its keys in no fixed order; sorting makes the table's order depend on the keys
    // alone.
    std::sort(result.rowKeys.begin(), result.rowKeys.end(), pivotKeyLess);
    std::sort(result.columnKeys.begin(), result.columnKeys.end(), pivotKeyLess);
    result.measures = measures;

    // An empty group gets the integer 0 without a call to aggregate, so a measure such as an
    // average need not guard against dividing by zero.
    const auto measured = [&measures](const PivotRecordRefs& group) {
        PivotFigures figures;
        for (const PivotMeasureDef& measure : measures) {
            figures.insert(measure.key, group.empty() ? PivotNumber() : measure.aggregate(group));
        }
        return figures;
    };
    // Stands in for row and column pairs without records. If three of the four pairs in a two by
    // two table have records, the fourth still gets its figures, all 0.
    const PivotRecordRefs none;
    for (const QString& rowKey : std::as_const(result.rowKeys)) {
        const QHash<QString, PivotRecordRefs>& row = groups[rowKey];
        QHash<QString, PivotFigures>& rowCells = result.cells[rowKey];
        for (const QString& columnKey : std::as_const(result.columnKeys)) {
            const auto found = row.constFind(columnKey);
            rowCells.insert(columnKey, measured(found == row.constEnd() ? none : *found));
        }
        // With an average, cells holding {10} and {20, 30} give a row total of 20, where the mean
        // of the two cell averages would be 17.5.
        result.rowTotals.insert(rowKey, measured(rowRecords[rowKey]));
    }
    for (const QString& columnKey : std::as_const(result.columnKeys)) {
        result.columnTotals.insert(columnKey, measured(columnRecords[columnKey]));
    }
    result.grandTotals = measured(allRecords);
    return result;
}
