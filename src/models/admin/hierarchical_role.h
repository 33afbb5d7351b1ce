#pragma once

#include <QString>

#include <optional>

// One role of a user in a business: under a permission module, or held
// directly under the business (an empty module, the older group form).
struct HierarchicalRole {
    static constexpr const char* kBusinessPrefix = "BUSINESS_";

    QString businessId;  // without the "BUSINESS_" prefix
    QString module;
    QString role;

    bool operator==(const HierarchicalRole&) const = default;

    // From a group path "/BUSINESS_<id>/<module>/<role>" (or the older
    // "/BUSINESS_<id>/<role>", with an empty module); nothing for any other path.
    static std::optional<HierarchicalRole> fromPath(const QString& path);
    // "<business>/<module>/<role>", as failures are listed.
    QString describe() const;
};
