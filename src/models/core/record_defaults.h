// The defaults every new record gets (the records whose first fields are id,
// passive, createTime, updateTime, createdBy, updatedBy): a new UUID, the current
// local time, not passive, and the signed-in user's username.
#pragma once

#include <optional>

#include "util/date_time.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/uuid.h"

// What a record's authors are when nobody is signed in.
enum class AuthorWithoutUser { Empty, None };

template <typename Record>
void applyRecordDefaults(Record& record, AuthorWithoutUser withoutUser = AuthorWithoutUser::Empty) {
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
    std::optional<QString> username = Registry::global().find<SessionContext>().currentUsername();
    if (!username && withoutUser == AuthorWithoutUser::Empty) {
        username = QString();
    }
    if (!record.createdBy) {
        record.createdBy = username;
    }
    if (!record.updatedBy) {
        record.updatedBy = username;
    }
}
