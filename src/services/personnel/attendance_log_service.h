#pragma once

#include "models/personnel/attendance_log.h"
#include "services/core/entity_service.h"

// The business's punches, kept in its encrypted "attendance_logs" box and
// journaled as "AttendanceLog" while the server cannot be reached. Punches are
// created and deleted, never changed; an offline page holds 50 of them, and a
// delete the server accepts gives back a record holding only the id.
class AttendanceLogService : public EntityService<AttendanceLog> {
public:
    static constexpr int64_t kOfflinePageSize = 50;

    AttendanceLogService();

private:
    using EntityService::put;
};
