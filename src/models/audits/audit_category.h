#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/json.h"

// One audit heading of a business: business-wide, or one employee's. Times
// stay the server's texts.
struct AuditCategory {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> employeeId{};
    std::optional<QString> name{};
    std::optional<QString> description{};
    std::optional<QString> createTime{};
    std::optional<QString> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    bool isEmployeeScoped() const { return employeeId && !employeeId->isEmpty(); }

    // Throws JsonError for a value of the wrong kind.
    static AuditCategory fromJson(const Json& json);
    // A field without a value is left out.
    Json toJson() const;

    bool operator==(const AuditCategory&) const = default;
};

enum class AuditCategoryScope { Business, Employee };

enum class AuditCategoryPageMode { List };

struct AuditCategoryCopyRequest {
    QString sourceCategoryId{};
    std::optional<QString> targetBusinessId{};
    std::optional<QString> targetEmployeeId{};

    Json toJson() const;
};

struct AuditCategoryCopyResult {
    std::optional<QString> newCategoryId{};
    std::optional<int64_t> copiedCheckItemCount{};

    static AuditCategoryCopyResult fromJson(const Json& json);
    Json toJson() const;
};
