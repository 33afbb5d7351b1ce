#include "util/pivot/pivot_engine.h"

#include <algorithm>
#include <utility>

namespace {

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

    QHash<QString, QHash<QString, PivotRecordRefs>> groups;
    QHash<QString, bool> columnKeys;
    for (const PivotRecord& record : records) {
        const QString rowKey = pivotCompositeKey(rowFields, record);
        const QString columnKey = pivotCompositeKey(columnFields, record);
        groups[rowKey][columnKey].push_back(&record);
        columnKeys.insert(columnKey, true);
    }
    result.rowKeys = groups.keys();
    result.columnKeys = columnKeys.keys();
    std::sort(result.rowKeys.begin(), result.rowKeys.end(), pivotKeyLess);
    std::sort(result.columnKeys.begin(), result.columnKeys.end(), pivotKeyLess);
    result.measures = measures;

    PivotFigures zeros;
    for (const PivotMeasureDef& measure : measures) {
        zeros.insert(measure.key, PivotNumber());
    }
    for (const QString& columnKey : std::as_const(result.columnKeys)) {
        result.columnTotals.insert(columnKey, zeros);
    }
    result.grandTotals = zeros;

    const PivotRecordRefs none;
    for (const QString& rowKey : std::as_const(result.rowKeys)) {
        const QHash<QString, PivotRecordRefs>& row = groups[rowKey];
        PivotFigures rowTotal = zeros;
        QHash<QString, PivotFigures>& rowCells = result.cells[rowKey];
        for (const QString& columnKey : std::as_const(result.columnKeys)) {
            const auto found = row.constFind(columnKey);
            const PivotRecordRefs& cellRecords = found == row.constEnd() ? none : *found;
            PivotFigures& cell = rowCells[columnKey];
            PivotFigures& columnTotal = result.columnTotals[columnKey];
            for (const PivotMeasureDef& measure : measures) {
                const PivotNumber value =
                    cellRecords.empty() ? PivotNumber() : measure.aggregate(cellRecords);
                cell.insert(measure.key, value);
                PivotNumber contribution = value;
                if (measure.total) {
                    contribution = cellRecords.empty() ? PivotNumber() : measure.total(cellRecords);
                }
                rowTotal[measure.key] += contribution;
                columnTotal[measure.key] += contribution;
                result.grandTotals[measure.key] += contribution;
            }
        }
        result.rowTotals.insert(rowKey, rowTotal);
    }
    return result;
}
