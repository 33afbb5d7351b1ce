// The insurance and project pages' role checks ("InsuranceManager"), asked of
// the session's permissions on every call with the selected business's id
// (absent when none).
#pragma once

#include <QString>

#include <optional>

class InsuranceAuthz {
public:
    // "Admin" or "Editor".
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin".
    static bool canDelete(const std::optional<QString>& businessId);
};
