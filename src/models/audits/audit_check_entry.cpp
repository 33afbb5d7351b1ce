/*
 * Turns recorded check results, and the signed-in user's rows that wrap them, into JSON and back.
 * Both readers first make sure they were given an object, then fill optional fields by key, so
 * absence stays distinguishable from an empty text. A wrapper row hands its inner object to the
 * entry's own reader and writer, which keeps the entry's format in one place.
 */
#include "models/audits/audit_check_entry.h"

#include "models/audits/audit_json.h"
#include "util/json_fields.h"

AuditCheckEntry AuditCheckEntry::fromJson(const Json& json) {
    AuditJson::requireObject(json, "a check entry");
    AuditCheckEntry e;
    e.id = JsonFields::text(json, "id");
    e.passive = JsonFields::flag(json, "passive");
    e.checkItemId = JsonFields::text(json, "checkItemId");
    e.businessId = JsonFields::text(json, "businessId");
    e.employeeId = JsonFields::text(json, "employeeId");
    e.checkDate = JsonFields::text(json, "checkDate");
    e.status = JsonFields::text(json, "status");
    e.note = JsonFields::text(json, "note");
    e.checkedBy = JsonFields::text(json, "checkedBy");
    e.createTime = JsonFields::text(json, "createTime");
    e.updateTime = JsonFields::text(json, "updateTime");
    e.createdBy = JsonFields::text(json, "createdBy");
    e.updatedBy = JsonFields::text(json, "updatedBy");
    return e;
}

// Leaves out checkedBy although fromJson reads it, so an entry that had one no longer equals
// itself after being written and read back.
Json AuditCheckEntry::toJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "checkItemId", checkItemId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "employeeId", employeeId);
    JsonFields::put(json, "checkDate", checkDate);
    JsonFields::put(json, "status", status);
    JsonFields::put(json, "note", note);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

// Zero padding keeps the width fixed: 5 March 2026 gives "2026-03-05".
QString AuditCheckEntry::dateText(const QDate& date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

AuditCheckEntryMine AuditCheckEntryMine::fromJson(const Json& json) {
    AuditJson::requireObject(json, "an own entry");
    AuditCheckEntryMine row;
    const Json* entry = JsonFields::find(json, "entry");
    // A missing or null "entry" leaves the field empty; any other value goes to the entry's
    // reader, which throws unless it is an object.
    if (entry && !entry->is_null()) {
        row.entry = AuditCheckEntry::fromJson(*entry);
    }
    row.itemTitle = JsonFields::text(json, "itemTitle");
    return row;
}

Json AuditCheckEntryMine::toJson() const {
    Json json = Json::object();
    if (entry) {
        json["entry"] = entry->toJson();
    }
    JsonFields::put(json, "itemTitle", itemTitle);
    return json;
}
