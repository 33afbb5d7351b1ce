// CSV files for spreadsheets: UTF-8 with a byte order mark (so Excel reads the
// Turkish letters), ";" between cells, a line feed after every line.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class Decimal;

namespace CsvText {

// A text cell in double quotes with inner quotes doubled. A leading "=", "+",
// "-", "@", tab or carriage return gets a "'" in front, so a spreadsheet shows
// the text instead of running it as a formula.
QString guardedCell(const QString& text);
// An amount as spreadsheets read it: two decimals after a point, no grouping,
// no quotes ("1234.50", "-3.00").
QString amount(const Decimal& value);
// The byte order mark, the header line, then each line's cells joined by ";".
QByteArray document(const QString& header, const QList<QStringList>& lines);

}  // namespace CsvText
