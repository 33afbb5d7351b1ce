// The defaults every new record gets (the records whose first fields are id,
// passive, createTime, updateTime, createdBy, updatedBy): a new UUID, the current
// local time, not passive, and the signed-in user's username.
#pragma once

#include "util/date_time.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/uuid.h"

template <typename Record>
void applyRecordDefaults(Record& record) {
    if (!record.id) {
        record.id = generateUUID();
    }
    if (!record.createTime) {
        record.createTime = DateTime::now();
    }
    if (!record.updateTime) {
        record.updateTime = DateTime::now();
    }
    if (!record.passive) {
        record.passive = false;
    }
    // The session must be registered before records are made.
    const auto username =
        Registry::global().find<SessionContext>().currentUsername().value_or(QString());
    if (!record.createdBy) {
        record.createdBy = username;
    }
    if (!record.updatedBy) {
        record.updatedBy = username;
    }
}
