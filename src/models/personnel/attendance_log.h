#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One raw attendance event of one employee: in, out, or the start or end of a
// break, recorded by a time-clock terminal or entered by hand.
struct AttendanceLog {
    static constexpr const char* kIn = "IN";
    static constexpr const char* kOut = "OUT";
    static constexpr const char* kBreakStart = "BREAK_START";
    static constexpr const char* kBreakEnd = "BREAK_END";
    static constexpr const char* kManual = "MANUAL";
    static constexpr const char* kDevice = "DEVICE";

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> employeeId{};
    std::optional<DateTime> attendanceDateTime{};
    std::optional<QString> logType{};
    std::optional<QString> source{};
    std::optional<QString> deviceSerial{};
    std::optional<QString> correctionNote{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};

    // The given fields with the record defaults applied; the authors stay none
    // when nobody is signed in.
    static AttendanceLog create(AttendanceLog fields);

    // No defaults: absent keys read as none. Throws JsonError for a value of
    // the wrong kind or a date-time that does not parse.
    static AttendanceLog fromJson(const Json& json);
    // "id", "corporationId" and "businessId" only when set; every other key
    // always, none as null.
    Json toJson() const;
};
