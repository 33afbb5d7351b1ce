/*
 * Shortens text by UTF-16 units, stepping back one unit when the cut would split a surrogate pair.
 */
#include "util/text_cut.h"

QString leftWhole(const QString& text, qsizetype maxUnits) {
    if (maxUnits <= 0) {
        return QString();
    }
    if (text.size() <= maxUnits) {
        return text;
    }
    qsizetype end = maxUnits;
    if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()) {
        --end;
    }
    return text.left(end);
}
