/*
 * Reads one finding from JSON, rejecting anything but an object; a severity other than the known
 * ones is kept as received, and isWarning is then false.
 */
#include "models/report/business_insight.h"

#include "util/json_error.h"
#include "util/json_fields.h"

BusinessInsight BusinessInsight::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("insight: not an object");
    }
    BusinessInsight insight;
    insight.severity = JsonFields::text(json, "severity").value_or(QStringLiteral("INFO"));
    insight.title = JsonFields::text(json, "title").value_or(QString());
    insight.message = JsonFields::text(json, "message").value_or(QString());
    return insight;
}
