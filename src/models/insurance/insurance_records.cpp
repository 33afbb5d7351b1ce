/*
 * Counts the days to a due date and reads one row of the due report from JSON. The row is checked
 * strictly where a wrong value would mislead, namely its identity, text kinds and day count, and
 * falls back to defaults for a missing premium, status or flag. Its day count comes from the JSON
 * and is not recomputed with insuranceDaysLeft.
 */
#include "models/insurance/insurance_records.h"

#include <cmath>
#include <limits>

#include "models/insurance/insurance_values.h"
#include "util/date_time.h"
#include "util/json_error.h"
#include "util/json_fields.h"

std::optional<int> insuranceDaysLeft(const std::optional<QDate>& due) {
    if (!due || !due->isValid()) {
        return std::nullopt;
    }
    // Calendar days, not 24-hour spans: a daylight-saving change between
    // today and the due date must not move the count.
    const DateTime now = DateTime::now().toLocal();
    const QDate today(now.year(), now.month(), now.day());
    // From 30 January to 2 February this gives 3; a past date gives a negative count.
    return static_cast<int>(today.daysTo(*due));
}

InsuranceDueRow InsuranceDueRow::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("due row: not an object");
    }
    InsuranceDueRow row;
    const std::optional<QString> policyId = JsonFields::text(json, "policyId");
    if (!policyId) {
        throw JsonError("due row: policyId missing");
    }
    row.policyId = *policyId;
    row.policyNo = JsonFields::text(json, "policyNo");
    row.policyType = JsonFields::text(json, "policyType");
    if (const Json* due = JsonFields::find(json, "dueDate")) {
        row.dueDate = parseInsuranceDate(*due);
    }
    if (const Json* premium = JsonFields::find(json, "premium")) {
        const std::optional<Decimal> amount = parseInsuranceAmount(*premium);
        // An amount that is null or cannot be read becomes 0.0, the same as a missing key.
        row.premium = amount ? amount->toDouble() : 0.0;
    }
    row.renewalStatus =
        JsonFields::text(json, "renewalStatus").value_or(QStringLiteral("BEKLIYOR"));
    static_cast<void>(JsonFields::text(json, "paymentStatus"));  // read for its kind only
    row.customerName = JsonFields::text(json, "customerName");
    row.customerPhone = JsonFields::text(json, "customerPhone");
    row.insurerName = JsonFields::text(json, "insurerName");
    row.mediaFileId = JsonFields::text(json, "mediaFileId");
    // Missing or null keeps the default 0.
    if (const Json* days = JsonFields::find(json, "daysLeft"); days && !days->is_null()) {
        if (!days->is_number()) {
            throw JsonError("due row: daysLeft is not a number");
        }
        // Drops the fraction towards zero: 2.9 becomes 2 and -1.9 becomes -1.
        const double cut = std::trunc(days->get<double>());
        // Checked before the cast, because converting a double outside the range of int is
        // undefined. NaN needs isfinite, since it passes both comparisons.
        if (!std::isfinite(cut) || cut > std::numeric_limits<int>::max() ||
            cut < std::numeric_limits<int>::min()) {
            throw JsonError("due row: daysLeft out of range");
        }
        row.daysLeft = static_cast<int>(cut);
    }
    const Json* carried = JsonFields::find(json, "carriedOver");
    // Only JSON true counts; 1 or the text "true" gives false.
    row.carriedOver = carried && carried->is_boolean() && carried->get<bool>();
    return row;
}
