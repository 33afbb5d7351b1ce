/*
 * Reads and writes checklist lines and the rows of the due list, and words a line's repeat
 * interval in Turkish. A due row contains a whole checklist line, which it passes to that line's
 * own reader and writer, so a bad inner value fails the entire row.
 */
#include "models/audits/audit_check_item.h"

#include "models/audits/audit_json.h"
#include "util/json_fields.h"
#include "util/json_integer_fields.h"

QString AuditCheckItem::intervalText() const {
    // An absent interval counts as 0 and so gets the same wording as a one-time item.
    return intervalText(repeatIntervalDays.value_or(0));
}

// Splits at 1, the same limit as isOneTime(), and the two must move together: 3 gives "Her 3 günde
// bir", while 0 and -2 give "Tek seferlik".
QString AuditCheckItem::intervalText(int64_t days) {
    return days < 1 ? QStringLiteral("Tek seferlik")
                    : QStringLiteral("Her %1 günde bir").arg(days);
}

AuditCheckItem AuditCheckItem::fromJson(const Json& json) {
    AuditJson::requireObject(json, "a check item");
    AuditCheckItem i;
    i.id = JsonFields::text(json, "id");
    i.passive = JsonFields::flag(json, "passive");
    i.categoryId = JsonFields::text(json, "categoryId");
    i.title = JsonFields::text(json, "title");
    i.detail = JsonFields::text(json, "detail");
    i.repeatIntervalDays = JsonIntegerFields::integer(json, "repeatIntervalDays");
    i.createTime = JsonFields::text(json, "createTime");
    i.updateTime = JsonFields::text(json, "updateTime");
    i.createdBy = JsonFields::text(json, "createdBy");
    i.updatedBy = JsonFields::text(json, "updatedBy");
    return i;
}

Json AuditCheckItem::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "categoryId", categoryId);
    JsonFields::put(json, "title", title);
    JsonFields::put(json, "detail", detail);
    JsonIntegerFields::put(json, "repeatIntervalDays", repeatIntervalDays);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

AuditCheckItemDue AuditCheckItemDue::fromJson(const Json& json) {
    AuditJson::requireObject(json, "a due row");
    AuditCheckItemDue row;
    const Json* item = JsonFields::find(json, "item");
    // Missing and null both mean a row without its item; another kind of value reaches
    // AuditCheckItem::fromJson and throws there.
    if (item && !item->is_null()) {
        row.item = AuditCheckItem::fromJson(*item);
    }
    row.due = JsonFields::flag(json, "due");
    row.lastStatus = JsonFields::text(json, "lastStatus");
    row.lastCheckDate = JsonFields::text(json, "lastCheckDate");
    return row;
}

Json AuditCheckItemDue::toJson() const {
    Json json = Json::object();
    // Without an item the key is left out, not written as null.
    if (item) {
        json["item"] = item->toJson();
    }
    JsonFields::put(json, "due", due);
    JsonFields::put(json, "lastStatus", lastStatus);
    JsonFields::put(json, "lastCheckDate", lastCheckDate);
    return json;
}
