/*
 * Builds CSV text from cells that are already formatted: document() joins them exactly as given,
 * so text that may hold a semicolon or quote has to pass through guardedCell() first.
 */
#include "util/csv_text.h"

#include "util/decimal.h"

namespace CsvText {

QString guardedCell(const QString& text) {
    QString cell = text;
    if (!cell.isEmpty()) {
        const QChar first = cell.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r') {
            // Added before the outer quotes, inside the cell: =A1 becomes "'=A1".
            cell.prepend(u'\'');
        }
    }
    cell.replace(u'"', QStringLiteral("\"\""));
    return u'"' + cell + u'"';
}

QString amount(const Decimal& value) {
    return value.toPointText(2);
}

QByteArray document(const QString& header, const QList<QStringList>& lines) {
    QString text = QChar(0xFEFF) + header + u'\n';
    for (const QStringList& cells : lines) {
        text += cells.join(u';');
        text += u'\n';
    }
    return text.toUtf8();
}

}  // namespace CsvText
