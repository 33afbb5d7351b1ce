/*
 * Creates turnover targets and carries them to and from JSON. Only create applies defaults; a
 * target that is read keeps its gaps, and those gaps are left out again on writing. Equality
 * depends on the id, so a target read without one equals no other object.
 */
#include "models/finance/business_target.h"

#include "models/core/record_defaults.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"

BusinessTarget BusinessTarget::create() {
    BusinessTarget record;
    // Leaves the authors absent when nobody is signed in. The business, the target date and the
    // amount are not set here, so the caller has to fill them in.
    applyRecordDefaults(record, AuthorWithoutUser::None);
    return record;
}

BusinessTarget BusinessTarget::fromJson(const Json& json) {
    BusinessTarget r;
    r.id = JsonFields::text(json, "id");
    r.passive = JsonFields::flag(json, "passive");
    r.createTime = JsonFields::dateTimeOfAnyKind(json, "createTime");
    r.updateTime = JsonFields::dateTimeOfAnyKind(json, "updateTime");
    r.createdBy = JsonFields::text(json, "createdBy");
    r.updatedBy = JsonFields::text(json, "updatedBy");
    r.corporationId = JsonFields::text(json, "corporationId");
    r.businessId = JsonFields::text(json, "businessId");
    r.targetDate = JsonFields::dateTimeOfAnyKind(json, "targetDate");
    // Stricter than the amount of a ledger entry: a text such as "1500" throws here, while
    // BusinessRevenueTracking accepts it.
    r.amount = JsonRealFields::real(json, "amount");
    r.aiDescription = JsonFields::text(json, "aiDescription");
    r.aiComment = JsonFields::text(json, "aiComment");
    r.aiDecision = JsonFields::text(json, "aiDecision");
    r.aiProcessed = JsonFields::flag(json, "aiProcessed");
    return r;
}

Json BusinessTarget::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "targetDate", targetDate);
    // An absent amount writes no key, whereas a target of 0 is present and is written.
    JsonRealFields::put(json, "amount", amount);
    JsonFields::put(json, "aiDescription", aiDescription);
    JsonFields::put(json, "aiComment", aiComment);
    JsonFields::put(json, "aiDecision", aiDecision);
    JsonFields::put(json, "aiProcessed", aiProcessed);
    return json;
}
