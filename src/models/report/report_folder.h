#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One folder of the report tree. Folders without a parent sit at the top.
struct ReportFolder {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> name{};
    std::optional<QString> description{};
    std::optional<QString> parentFolderId{};
    // A free note on whom the folder is meant for; no rights rule reads it.
    std::optional<QString> requiredRole{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // Texts and flags of another kind fail the read; a date that does not
    // parse reads as none.
    static ReportFolder fromJson(const Json& json);
    // Leaves out every field that is none.
    Json toJson() const;

    // Order by name in UTF-16 code units, case counting; a missing name is
    // empty text.
    static bool nameBefore(const ReportFolder& a, const ReportFolder& b) {
        return a.name.value_or(QString()) < b.name.value_or(QString());
    }

    bool operator==(const ReportFolder& other) const = default;
};
