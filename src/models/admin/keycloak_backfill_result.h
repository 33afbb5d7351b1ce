#pragma once

#include <cstdint>

#include "util/json.h"

// The counts of one identity repair run, as the server reports them.
struct KeycloakBackfillResult {
    int64_t created = 0;
    int64_t skipped = 0;
    int64_t failed = 0;

    // A missing or null count is 0; any other value must be an integer, else
    // JsonError.
    static KeycloakBackfillResult fromJson(const Json& json);

    bool operator==(const KeycloakBackfillResult& other) const = default;
};
