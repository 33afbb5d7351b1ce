/*
 * Reads the dashboard's exchange rates and reminders, rejecting anything that is not an object
 * before looking up its fields.
 */
#include "models/finance/dashboard_finance_items.h"

#include "util/json_error.h"
#include "util/json_fields.h"
#include "util/json_real_fields.h"

ExchangeRateItem ExchangeRateItem::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("exchange rate: not an object");
    }
    ExchangeRateItem item;
    item.currencyCode = JsonFields::text(json, "currencyCode").value_or(QString());
    item.rate = JsonRealFields::real(json, "rate").value_or(0.0);
    // Stays optional, unlike the rate, so an unknown change is not mistaken for a change of 0.
    item.changePercent = JsonRealFields::real(json, "changePercent");
    return item;
}

ReminderItem ReminderItem::fromJson(const Json& json) {
    if (!json.is_object()) {
        throw JsonError("reminder: not an object");
    }
    ReminderItem item;
    item.type = JsonFields::text(json, "type").value_or(QString());
    // Only a missing severity becomes "INFO"; an empty text is kept as it is, and isWarning is
    // false for both.
    item.severity = JsonFields::text(json, "severity").value_or(QStringLiteral("INFO"));
    item.message = JsonFields::text(json, "message").value_or(QString());
    return item;
}
