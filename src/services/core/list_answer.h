#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "quorv/key.h"
#include "quorv/value.h"
#include "services/core/record_box.h"
#include "util/json.h"

// The rows of a list answer, each read on its own so that one bad row costs
// only itself:
// - a row that is not JSON, or not a record of the type, is left out;
// - a record that cannot be boxed (no id, an id the store refuses as a key, a
//   value it cannot hold) stays in the answer but not in the box.
// Every row left out or not boxed gets a note naming its position (counted
// from 1). Only the list's frame must hold: bytes that are not one JSON list
// throw JsonError, as the whole answer is unusable then.
//
// Touches nothing but its arguments, so it runs on a worker thread.
class ListAnswer {
public:
    using BoxEntry = std::pair<quorv::Key, quorv::Value>;
    // Reads one row: the record's checked JSON form. Throws for a row that is
    // not a record of the type. Called once per row, in list order.
    using RowReader = std::function<Json(const Json& row)>;

    struct Read {
        std::vector<BoxEntry> boxEntries;  // in list order
        QStringList notes;
        size_t rows = 0;  // rows in the answer, read or not
        size_t readRows = 0;
    };

    // `boxed` is what the record box keeps of a checked form; without it no
    // box entries are made.
    static Read read(QByteArrayView body, const RowReader& reader, Json (*boxed)(const Json&));

    // The byte ranges (start, length) of the list's elements, blanks trimmed.
    // Throws JsonError when the bytes are not one JSON list.
    static std::vector<std::pair<qsizetype, qsizetype>> elements(QByteArrayView body);

    // The box entry of a record's checked form: nothing without a text id;
    // throws when the store could not hold it.
    static std::optional<BoxEntry> boxEntry(const Json& checked, Json (*boxed)(const Json&));
};
