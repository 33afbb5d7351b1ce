/*
 * Reads the three counts of a repair run from JSON, with 0 standing in for a count that is not
 * there.
 */
#include "models/admin/keycloak_backfill_result.h"

#include "util/json_integer_fields.h"

KeycloakBackfillResult KeycloakBackfillResult::fromJson(const Json& json) {
    KeycloakBackfillResult result;
    result.created = JsonIntegerFields::integer(json, "created").value_or(0);
    result.skipped = JsonIntegerFields::integer(json, "skipped").value_or(0);
    result.failed = JsonIntegerFields::integer(json, "failed").value_or(0);
    return result;
}
