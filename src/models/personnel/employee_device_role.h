#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One employee's role on one time-clock terminal: manager or plain user, the
// two privileges a terminal knows.
struct EmployeeDeviceRole {
    std::optional<QString> id{};
    std::optional<QString> employeeId{};
    std::optional<QString> deviceId{};
    std::optional<QString> role{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<bool> passive = false;
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    static inline const QString kManager = QStringLiteral("MANAGER");
    static inline const QString kUser = QStringLiteral("USER");

    // The given fields with the record defaults applied (authors none without
    // a signed-in user).
    static EmployeeDeviceRole create(EmployeeDeviceRole fields);
    // No id is made up; "passive" reads as false when absent. Throws JsonError
    // for a value of the wrong kind or a time that does not parse.
    static EmployeeDeviceRole fromJson(const Json& json);
    // "id" only when set, then every key, none as null.
    Json toJson() const;

    // "Yönetici", "Kullanıcı", another text as it is, "-" for none.
    static QString label(const std::optional<QString>& role);
};
