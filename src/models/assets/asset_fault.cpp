/*
 * Builds asset faults and converts them to and from JSON, including the asset they concern. The
 * asset is embedded as a whole object, not as an id, so both directions hand it to the Asset
 * conversions, and their rules apply inside a fault too. The remaining fields are read and written
 * one by one, and each key has to appear in both methods to survive a round trip.
 */
#include "models/assets/asset_fault.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/local_date_time_list.h"

// Works on its own copy of the given fields and returns it; the caller has to use the returned
// record, since the new id exists only there.
AssetFault AssetFault::create(AssetFault fields) {
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

AssetFault AssetFault::fromJson(const Json& json) {
    AssetFault f;
    f.id = JsonFields::text(json, "id");
    f.corporationId = JsonFields::text(json, "corporationId");
    f.businessId = JsonFields::text(json, "businessId");
    f.createTime = listOrIsoDateTime(json, "createTime");
    f.updateTime = listOrIsoDateTime(json, "updateTime");
    f.createdBy = JsonFields::text(json, "createdBy");
    f.updatedBy = JsonFields::text(json, "updatedBy");
    f.passive = JsonFields::flag(json, "passive");
    const Json* asset = JsonFields::find(json, "asset");
    // Without the null test a JSON null would be handed to Asset::fromJson instead of meaning that
    // there is no asset. An error thrown while the asset is read ends the reading of the whole
    // fault.
    if (asset && !asset->is_null()) {
        f.asset = Asset::fromJson(*asset);
    }
    f.issueDescription = JsonFields::text(json, "issueDescription");
    f.reportedDate = listOrIsoDateTime(json, "reportedDate");
    f.priority = JsonFields::text(json, "priority");
    // Status and priority are plain texts and are not checked against kStatuses or kPriorities; a
    // status outside that list makes isClosed() false.
    f.status = JsonFields::text(json, "status");
    f.technicianNote = JsonFields::text(json, "technicianNote");
    f.resolutionDate = listOrIsoDateTime(json, "resolutionDate");
    f.externalServiceCompany = JsonFields::text(json, "externalServiceCompany");
    f.source = JsonFields::text(json, "source");
    f.department = JsonFields::text(json, "department");
    f.type = JsonFields::text(json, "type");
    // The AI fields are read like the others and toJson writes them back, so a fault that is
    // loaded, edited and sent carries the server's own comment along.
    f.aiDescription = JsonFields::text(json, "aiDescription");
    f.aiComment = JsonFields::text(json, "aiComment");
    f.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return f;
}

Json AssetFault::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "passive", passive);
    // A fault without an asset has no "asset" key at all, rather than a null one. A present asset
    // is written by its own rules, so its purchase date is cut to the day, while the dates of the
    // fault go through JsonFields::put.
    if (asset) {
        json["asset"] = asset->toJson();
    }
    JsonFields::put(json, "issueDescription", issueDescription);
    JsonFields::put(json, "reportedDate", reportedDate);
    JsonFields::put(json, "priority", priority);
    JsonFields::put(json, "status", status);
    JsonFields::put(json, "technicianNote", technicianNote);
    JsonFields::put(json, "resolutionDate", resolutionDate);
    JsonFields::put(json, "externalServiceCompany", externalServiceCompany);
    JsonFields::put(json, "source", source);
    JsonFields::put(json, "department", department);
    JsonFields::put(json, "type", type);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
