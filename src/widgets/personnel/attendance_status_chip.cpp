/*
 * Builds a badge from an attendance status code, handing its colour over as a function instead of
 * a fixed value.
 */
#include "widgets/personnel/attendance_status_chip.h"

#include "models/personnel/attendance_status.h"

AttendanceStatusChip::AttendanceStatusChip(const std::optional<QString>& code, QWidget* parent)
    : AppTagBadge(AttendanceStatus::badge(code), [code] { return AttendanceStatus::color(code); },
                  parent) {
    setObjectName(QStringLiteral("attendanceStatusChip"));
}
