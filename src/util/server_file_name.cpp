/*
 * Builds a save-dialog file name out of server text. `make` sends the extension, then the stem,
 * through `cleaned`, which replaces or drops characters and strips the ends, and then
 * `cutToBytes`, which shortens by whole characters. The extension goes first because its size
 * decides how many bytes the stem may take.
 */
#include "util/server_file_name.h"

#include <QStringView>
#include <QTextBoundaryFinder>

namespace {

bool refusedByFileSystems(char32_t c) {
    return c < 0x80 && QStringView(u"/\\:*?\"<>|").contains(QChar(c));
}

bool invisible(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:  // bidirectional marks, embeddings, overrides, isolates
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
        case QChar::Other_Surrogate:
            return true;
        default:
            return false;
    }
}

QString cleaned(QStringView text) {
    QString kept;
    kept.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        if (refusedByFileSystems(c)) {
            kept.append(u'_');
        } else if (!invisible(c)) {
            kept.append(QString::fromUcs4(&c, 1));
        }
    }
    // The ends are stripped only after the filter, since a dropped character may have stood before
    // a dot: a zero-width mark followed by ".x" leaves ".x" here and then "x".
    qsizetype first = 0;
    while (first < kept.size() && (kept.at(first) == u'.' || kept.at(first).isSpace())) {
        ++first;
    }
    qsizetype end = kept.size();
    while (end > first && kept.at(end - 1).isSpace()) {
        --end;
    }
    return kept.mid(first, end - first);
}

// The longest start of `text` of whole characters (a letter with its marks)
// within `bytes` of UTF-8.
QString cutToBytes(const QString& text, qsizetype bytes) {
    if (text.toUtf8().size() <= bytes) {
        return text;
    }
    // Cutting at grapheme boundaries keeps a letter with its marks. With 3 bytes allowed, "éé" (2
    // bytes each) gives "é", as the second would make 4.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype keptBytes = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        keptBytes += QStringView(text).mid(kept, at - kept).toUtf8().size();
        if (keptBytes > bytes) {
            break;
        }
        kept = at;
    }
    // The cut can land just after a blank, so the end is trimmed again. When even the first
    // character is too large, `kept` is 0 and the result is empty.
    return text.left(kept).trimmed();
}

}  // namespace

namespace ServerFileName {

QString make(const QString& stem, const QString& extension, const QString& fallbackStem) {
    // Half the limit at most, here 60 bytes, so with the dot counted the stem still has at least
    // 59.
    const QString suffix = cutToBytes(cleaned(extension), kMaxBytes / 2);
    const qsizetype suffixBytes = suffix.isEmpty() ? 0 : suffix.toUtf8().size() + 1;
    QString base = cutToBytes(cleaned(stem), kMaxBytes - suffixBytes);
    if (base.isEmpty()) {
        base = cutToBytes(cleaned(fallbackStem), kMaxBytes - suffixBytes);
    }
    return suffix.isEmpty() ? base : base + u'.' + suffix;
}

}  // namespace ServerFileName
