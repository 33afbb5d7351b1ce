/*
 * Reads a stored answer on demand: each call parses the body or searches the headers anew.
 */
#include "util/http/h_response.h"

#include "util/json_qt.h"

Json HResponse::json() const {
    return JsonQt::parse(body);
}

QByteArray HResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    // A header sent with an empty value looks the same as a missing one.
    return {};
}
