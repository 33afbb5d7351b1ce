/*
 * Builds, reads and writes a business record, and looks up a business name by id. The six common
 * fields go through the shared record head helpers, so only the business's own fields are listed
 * here. A new field has to be added to both fromJson and toJson to survive a round trip.
 */
#include "models/core/business.h"

#include "models/core/record_defaults.h"
#include "models/core/record_head.h"
#include "util/json_fields.h"

// The default author rule applies: with nobody signed in, missing authors become empty texts, not
// absent fields.
Business Business::create(Business fields) {
    applyRecordDefaults(fields);
    return fields;
}

Business Business::fromJson(const Json& json) {
    Business b;
    readRecordHead(b, json);
    b.name = JsonFields::text(json, "name");
    b.email = JsonFields::text(json, "email");
    b.corporationId = JsonFields::text(json, "corporationId");
    b.taxNumber = JsonFields::text(json, "taxNumber");
    b.legalName = JsonFields::text(json, "legalName");
    b.taxOffice = JsonFields::text(json, "taxOffice");
    b.address = JsonFields::text(json, "address");
    b.aiDescription = JsonFields::text(json, "aiDescription");
    b.aiComment = JsonFields::text(json, "aiComment");
    b.aiDecision = JsonFields::text(json, "aiDecision");
    b.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return b;
}

Json Business::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "email", email);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "taxNumber", taxNumber);
    JsonFields::put(json, "legalName", legalName);
    JsonFields::put(json, "taxOffice", taxOffice);
    JsonFields::put(json, "address", address);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiDecision", aiDecision);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    return json;
}

// The first match wins if an id occurs twice. A business without an id never matches, not even
// when the id looked for is an empty text, because an empty optional is unequal to every value.
std::optional<QString> businessNameIn(const std::vector<Business>& businesses, const QString& id) {
    for (const Business& business : businesses) {
        if (business.id == id) {
            return business.name.value_or(QString());
        }
    }
    return std::nullopt;
}
