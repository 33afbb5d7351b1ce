// The employee page's role checks ("EmployeeManager"), asked of the session's
// permissions on every call with the selected business's id (absent when none).
#pragma once

#include <QString>

#include <optional>

class EmployeeAuthz {
public:
    // "Admin": deleting and terminating employees, linking their accounts.
    static bool canManage(const std::optional<QString>& businessId);
    // "Admin" or "Editor": creating and editing employees, asking for a new AI analysis.
    static bool canEdit(const std::optional<QString>& businessId);
};
