// The one conversion between JSON and the box store's values. Records are kept
// in their boxes as their JSON form: objects as maps with text keys, arrays as
// general lists, integers as integers and reals as reals, so a record read back
// is the record that was written.
#pragma once

#include "quorv/value.h"
#include "util/json.h"

class QuorvJson {
public:
    // Throws JsonError for an unsigned number beyond the signed 64-bit range,
    // which the store cannot hold as an integer.
    static quorv::Value toValue(const Json& json);

    // Besides what toValue writes, typed lists read as arrays and dates as
    // ISO-8601 texts. Throws JsonError for a map key that is not a text and for
    // kinds that have no JSON form (bytes, links, records).
    static Json toJson(const quorv::Value& value);
};
