// A pivot table as a one-sheet spreadsheet workbook (.xlsx): the parts are
// written as text by hand and packed into a deflated ZIP in memory.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "util/pivot/pivot_engine.h"

// The file's bytes for a result with at least one row key, column key and
// measure; `title` names the sheet. The entries carry `stamp`.
QByteArray buildPivotXlsx(const PivotResult& result, const QString& title,
                          const QDateTime& stamp);
// The same, stamped with the application clock's current time.
QByteArray buildPivotXlsx(const PivotResult& result, const QString& title);

namespace PivotXlsx {

// XML text: characters XML 1.0 cannot carry become U+FFFD, then & < > and "
// become entity references; apostrophes stay.
QString esc(const QString& text);
// The title without [ ] : * ? / \, trimmed, "Pivot" when nothing is left, at
// most 31 UTF-16 code units (an emoji at the cut left out whole).
QString sheetName(const QString& title);
// The A1 reference of a zero-based column and row: ref(26, 0) is "AA1".
QString ref(int column, int row);
// Integers as digits; reals in the shortest text that reads back the same,
// with ".0" when integral, in exponent form from 1e21 up or below 1e-6.
QString numberText(const PivotNumber& number);

}  // namespace PivotXlsx
