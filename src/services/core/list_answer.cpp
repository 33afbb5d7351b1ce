/*
 * Reads a JSON list so that one bad row does not cost the others. elements first cuts the body
 * into byte ranges without parsing them, then read parses, checks and optionally boxes each range
 * by itself. A broken list structure throws for the whole body; a broken row only leaves a note.
 */
#include "services/core/list_answer.h"

#include "util/boxes/quorv_json.h"
#include "util/json_error.h"

namespace {

bool listAnswerBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

[[noreturn]] void listAnswerBroken(const char* what) {
    throw JsonError(std::string("expected a JSON list: ") + what);
}

// Rows are numbered from 1 in the notes: index 0 reads as "1. satır".
QString listAnswerRow(size_t index) {
    return QString::number(index + 1) + QStringLiteral(". satır");
}

}  // namespace

// Gives offset and length of each element within body, blanks trimmed. `[ {"a":[1,2]} , 3 ]` gives
// (2, 11) and (16, 1): the inner comma is skipped because the depth there is 2.
std::vector<std::pair<qsizetype, qsizetype>> ListAnswer::elements(QByteArrayView body) {
    const char* data = body.data();
    const qsizetype size = body.size();
    qsizetype at = 0;
    const auto skipBlanks = [&] {
        while (at < size && listAnswerBlank(data[at])) {
            ++at;
        }
    };
    skipBlanks();
    if (at == size || data[at] != '[') {
        listAnswerBroken("no opening bracket");
    }
    ++at;
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    skipBlanks();
    // Handled apart so that an empty list gives no ranges instead of one empty range.
    if (at < size && data[at] == ']') {
        ++at;
    } else {
        // Each element runs to the next comma or closing bracket outside any
        // text, object or array; what lies inside is checked when it is read.
        while (true) {
            skipBlanks();
            const qsizetype start = at;
            int depth = 0;
            bool inText = false;
            for (; at < size; ++at) {
                const char c = data[at];
                if (inText) {
                    // Together with the loop's own step this skips the escaped character, so an
                    // escaped quote does not end the text.
                    if (c == '\\') {
                        ++at;
                    } else if (c == '"') {
                        inText = false;
                    }
                } else if (c == '"') {
                    inText = true;
                } else if (c == '{' || c == '[') {
                    ++depth;
                } else if (c == '}' || c == ']') {
                    // Depth does not tell braces from brackets. A mismatched pair inside an
                    // element passes here and fails when that row is parsed.
                    if (depth == 0) {
                        break;
                    }
                    --depth;
                } else if (c == ',' && depth == 0) {
                    break;
                }
            }
            // A backslash as the last byte inside a text moves the position one past size, hence
            // not a plain equality.
            if (at >= size) {
                listAnswerBroken("no closing bracket");
            }
            qsizetype end = at;
            while (end > start && listAnswerBlank(data[end - 1])) {
                --end;
            }
            // An empty element is kept with length 0, as after the comma in `[1,]`. It then fails
            // to parse and gets its own note, and the row numbers stay right.
            ranges.emplace_back(start, end - start);
            if (data[at] == '}') {
                listAnswerBroken("a brace closes nothing");
            }
            const bool last = data[at] == ']';
            ++at;
            if (last) {
                break;
            }
        }
    }
    skipBlanks();
    if (at != size) {
        listAnswerBroken("text after the list");
    }
    return ranges;
}

// A record without an id gives no entry and no error. An exception from the key check or the
// conversion becomes a note in read.
std::optional<ListAnswer::BoxEntry> ListAnswer::boxEntry(const Json& checked,
                                                         Json (*boxed)(const Json&)) {
    const std::optional<QString> id = RecordBox::idOf(checked);
    if (!id) {
        return std::nullopt;
    }
    quorv::Key key(id->toStdString());
    key.validate();
    return BoxEntry{std::move(key), QuorvJson::toValue(boxed(checked))};
}

// rows counts the elements, readRows those the reader accepted. With three rows, the second
// refused by the reader and the third without an id, the result is 3 rows, 2 read, 1 box entry and
// 1 note.
ListAnswer::Read ListAnswer::read(QByteArrayView body, const RowReader& reader,
                                  Json (*boxed)(const Json&)) {
    const std::vector<std::pair<qsizetype, qsizetype>> ranges = elements(body);
    Read read;
    read.rows = ranges.size();
    read.boxEntries.reserve(ranges.size());
    for (size_t index = 0; index < ranges.size(); ++index) {
        const auto [start, length] = ranges[index];
        const char* first = body.data() + start;
        Json row;
        try {
            row = Json::parse(first, first + length);
        } catch (const Json::exception&) {
            // The parser's message quotes the row's text: not for the console.
            read.notes.append(listAnswerRow(index) + QStringLiteral(" atlandı: JSON okunamadı"));
            continue;
        }
        Json checked;
        try {
            checked = reader(row);
        } catch (const std::exception& error) {
            read.notes.append(listAnswerRow(index) + QStringLiteral(" atlandı: ") +
                              QString::fromUtf8(error.what()));
            continue;
        }
        // Counted before boxing, so a row that can't be boxed still counts as read.
        ++read.readRows;
        if (!boxed) {
            continue;  // nothing to box
        }
        try {
            if (std::optional<BoxEntry> entry = boxEntry(checked, boxed)) {
                read.boxEntries.push_back(std::move(*entry));
            }
        } catch (const std::exception& error) {
            read.notes.append(listAnswerRow(index) + QStringLiteral(" kutuya yazılmadı: ") +
                              QString::fromUtf8(error.what()));
        }
    }
    return read;
}
