#pragma once

#include "util/json.h"

namespace AuditJson {

// Throws JsonError unless `json` is an object.
void requireObject(const Json& json, const char* what);

}  // namespace AuditJson
