/*
 * Creates, reads and writes the time of day at which a business reports revenue. The fields shared
 * with other records go through the record head helpers, and the remaining ones are handled here
 * by key.
 */
#include "models/finance/business_revenue_hour.h"

#include "models/core/record_defaults.h"
#include "models/core/record_head.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

BusinessRevenueHour BusinessRevenueHour::create(std::optional<QString> businessId,
                                                std::optional<QString> corporationId) {
    BusinessRevenueHour hour;
    hour.businessId = std::move(businessId);
    hour.corporationId = std::move(corporationId);
    // Zeros are set rather than left absent, so toJson writes both keys for a new record; the
    // label stays absent.
    hour.hour = 0;
    hour.minute = 0;
    applyRecordDefaults(hour);
    return hour;
}

BusinessRevenueHour BusinessRevenueHour::fromJson(const Json& json) {
    BusinessRevenueHour h;
    // Must stay paired with writeRecordHead in toJson, since neither method handles the id,
    // passive flag, times or authors itself.
    readRecordHead(h, json);
    h.corporationId = JsonFields::text(json, "corporationId");
    h.businessId = JsonFields::text(json, "businessId");
    h.label = JsonFields::text(json, "label");
    h.hour = JsonIntegerFields::integer(json, "hour");
    h.minute = JsonIntegerFields::integer(json, "minute");
    return h;
}

Json BusinessRevenueHour::toJson() const {
    Json json = Json::object();
    writeRecordHead(*this, json);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "label", label);
    JsonIntegerFields::put(json, "hour", hour);
    JsonIntegerFields::put(json, "minute", minute);
    return json;
}
