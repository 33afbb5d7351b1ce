/*
 * Parses the bytes and passes on only a list; the error otherwise names the kind found.
 */
#include "util/http/decode_list_json.h"

#include "util/json_error.h"
#include "util/json_qt.h"

Json decodeListJson(QByteArrayView bytes) {
    Json json = JsonQt::parse(bytes);
    if (!json.is_array()) {
        throw JsonError(std::string("expected a JSON list, found ") + json.type_name());
    }
    return json;
}
