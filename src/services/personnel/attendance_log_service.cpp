/*
 * Supplies the fixed descriptor for punches to EntityService, which does the actual work; the box
 * is business-scoped and deletes follow the IdOnly plan.
 */
#include "services/personnel/attendance_log_service.h"

AttendanceLogService::AttendanceLogService()
    : EntityService({.path = QStringLiteral("/attendance-log"),
                     .boxName = QStringLiteral("attendance_logs"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("AttendanceLog"),
                     .offlinePageSize = kOfflinePageSize,
                     .deletePlan = DeletePlanName::IdOnly}) {}
