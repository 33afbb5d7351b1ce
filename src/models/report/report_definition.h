#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One report that can be generated: a JRXML template in a folder, filled
// from the data source's address.
struct ReportDefinition {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> title{};
    std::optional<QString> description{};
    std::optional<QString> jrxmlContent{};
    std::optional<QString> folderId{};
    std::optional<QString> dataSourceUrl{};
    std::optional<QString> defaultLocale{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    static ReportDefinition fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const ReportDefinition& other) const = default;
};
