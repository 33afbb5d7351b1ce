/*
 * Stops an audit reader with a JsonError naming the expected record and the type found.
 */
#include "models/audits/audit_json.h"

#include <string>

#include "util/json_error.h"

void AuditJson::requireObject(const Json& json, const char* what) {
    if (!json.is_object()) {
        throw JsonError(std::string("expected ") + what + ", found " + json.type_name());
    }
}
