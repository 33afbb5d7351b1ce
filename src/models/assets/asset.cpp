/*
 * Converts assets and the answer to an asset import between JSON and their structs. The asset's
 * own fields are handled here by name, while the fields it shares with other records go through
 * the SalesRecord helpers at the start and end of both directions. The import answer is read with
 * local helpers that tolerate absent values but throw JsonError for a count or an error list of
 * the wrong kind.
 */
#include "models/assets/asset.h"

#include <cmath>

#include "models/core/record_defaults.h"
#include "models/sales/sales_fields.h"
#include "util/json_error.h"

namespace {

// The day alone: the ISO text up to its "T".
void putDay(Json& json, const char* key, const std::optional<DateTime>& value) {
    if (value) {
        // Section 0 is what stands before the first "T": "2024-05-01T10:30:00" becomes
        // "2024-05-01". The time of day is therefore lost when an asset is written and read again.
        json[key] = value->toIso8601().section(u'T', 0, 0).toStdString();
    }
}

// Absent and null both give 0. A fraction is cut towards zero, so 12.9 gives 12 and -3.7 gives -3;
// a number written as text throws instead of being parsed.
int64_t wholeCount(const Json& json, const char* key) {
    const Json* value = JsonFields::find(json, key);
    if (!value || value->is_null()) {
        return 0;
    }
    if (!value->is_number()) {
        throw JsonError(std::string("expected a number at ") + key + ", found " +
                        value->type_name());
    }
    return value->is_number_float() ? static_cast<int64_t>(std::trunc(value->get<double>()))
                                    : value->get<int64_t>();
}

// Lets an entry of any JSON kind become a line of text: a text loses its quotes, an object is kept
// as its JSON.
QString textForm(const Json& value) {
    return value.is_string() ? QString::fromStdString(value.get<std::string>())
                             : QString::fromStdString(value.dump());
}

}  // namespace

// The parameter is a copy, so the defaults go into that copy and the caller's own object stays as
// it was.
Asset Asset::create(Asset fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

Asset Asset::fromJson(const Json& json) {
    Asset a;
    SalesRecord::readOwner(a, json);
    a.name = JsonFields::text(json, "name");
    a.brand = JsonFields::text(json, "brand");
    a.model = JsonFields::text(json, "model");
    a.serialNumber = JsonFields::text(json, "serialNumber");
    a.assetTag = JsonFields::text(json, "assetTag");
    // Taken as it comes, without a check against kSettableStatuses, so RESERVED and SOLD survive a
    // read and a write.
    a.status = JsonFields::text(json, "status");
    a.assignedToUserId = JsonFields::text(json, "assignedToUserId");
    a.location = JsonFields::text(json, "location");
    a.purchaseDate = listOrIsoDateTime(json, "purchaseDate");
    a.purchaseValue = JsonRealFields::real(json, "purchaseValue");
    a.imageMediaFileId = JsonFields::text(json, "imageMediaFileId");
    SalesRecord::readAuthors(a, json);
    return a;
}

// The calls follow the server's key order, so a new field belongs at its place in this sequence
// and needs its counterpart in fromJson.
Json Asset::toJson() const {
    Json json = Json::object();
    SalesRecord::writeOwner(*this, json);
    JsonFields::put(json, "name", name);
    JsonFields::put(json, "brand", brand);
    JsonFields::put(json, "model", model);
    JsonFields::put(json, "serialNumber", serialNumber);
    JsonFields::put(json, "assetTag", assetTag);
    JsonFields::put(json, "status", status);
    JsonFields::put(json, "assignedToUserId", assignedToUserId);
    JsonFields::put(json, "location", location);
    putDay(json, "purchaseDate", purchaseDate);
    JsonRealFields::put(json, "purchaseValue", purchaseValue);
    JsonFields::put(json, "imageMediaFileId", imageMediaFileId);
    SalesRecord::writeAuthors(*this, json);
    return json;
}

AssetImportResult AssetImportResult::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError(std::string("expected an import answer, found ") + json.type_name());
    }
    AssetImportResult result;
    result.accepted = wholeCount(json, "accepted");
    result.skipped = wholeCount(json, "skipped");
    const Json* errors = JsonFields::find(json, "errors");
    // An absent or null list means no errors, while another kind that is not a list throws. The
    // number of entries is not compared with the skipped count.
    if (errors && !errors->is_null()) {
        if (!errors->is_array()) {
            throw JsonError(std::string("expected a list at errors, found ") +
                            errors->type_name());
        }
        for (const Json& error : *errors) {
            result.errors.append(textForm(error));
        }
    }
    return result;
}
