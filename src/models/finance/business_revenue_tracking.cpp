/*
 * Creates ledger entries and carries them to and from JSON. New entries get the record defaults
 * through create, while fromJson adds nothing, so a member missing from the JSON stays absent and
 * toJson leaves it out again. Both conversions go by key, so a new member has to be added to each
 * of them or it is lost on the way through.
 */
#include "models/finance/business_revenue_tracking.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/number_text.h"

// Starts from an entry with every member absent and hands it to the other overload, so both ways
// of creating share one set of defaults.
BusinessRevenueTracking BusinessRevenueTracking::create() {
    return create(BusinessRevenueTracking{});
}

BusinessRevenueTracking BusinessRevenueTracking::create(BusinessRevenueTracking fields) {
    // AuthorWithoutUser::None keeps createdBy and updatedBy absent when nobody is signed in,
    // instead of filling in a substitute author.
    applyRecordDefaults(fields, AuthorWithoutUser::None);
    return fields;
}

BusinessRevenueTracking BusinessRevenueTracking::fromJson(const Json& json) {
    BusinessRevenueTracking r;
    r.id = JsonFields::text(json, "id");
    r.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    r.passive = JsonFields::flag(json, "passive");
    r.corporationId = JsonFields::text(json, "corporationId");
    r.businessId = JsonFields::text(json, "businessId");
    r.description = JsonFields::text(json, "description");
    r.type = JsonFields::text(json, "type");
    r.date = JsonFields::dateTimeOfAnyKind(json, "date");
    // The pointer from find goes straight to the reader, which also has to cope with a missing
    // amount. A text such as "12.50" reads as 12.5, and an unusable amount becomes absent without
    // failing the whole entry.
    r.amount = NumberText::readNumberOrPointText(JsonFields::find(json, "amount"));
    r.expenseCategoryId = JsonFields::text(json, "expenseCategoryId");
    r.gibEttn = JsonFields::text(json, "gibEttn");
    r.aiDescription = JsonFields::text(json, "aiDescription");
    r.aiComment = JsonFields::text(json, "aiComment");
    r.aiDecision = JsonFields::text(json, "aiDecision");
    r.aiProcessed = JsonFields::flag(json, "aiProcessed");
    r.vendorName = JsonFields::text(json, "vendorName");
    r.imageMediaFileId = JsonFields::text(json, "imageMediaFileId");
    return r;
}

Json BusinessRevenueTracking::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "description", description);
    JsonFields::put(json, "type", type);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "date", date);
    // The guard is needed because reading an empty optional is undefined. The amount is written as
    // a JSON number, so one that arrived as the text "12.50" goes back as 12.5.
    if (amount) {
        json["amount"] = *amount;
    }
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiDecision", aiDecision);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    JsonFields::put(json, "expenseCategoryId", expenseCategoryId);
    JsonFields::put(json, "gibEttn", gibEttn);
    JsonFields::put(json, "vendorName", vendorName);
    JsonFields::put(json, "imageMediaFileId", imageMediaFileId);
    return json;
}
