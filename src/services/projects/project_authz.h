// The software projects' role checks ("ProjectManager"), asked of the
// session's permissions on every call. Editing also gives the right to see
// environments, dependencies and their passwords.
#pragma once

#include <QString>

#include <optional>

class ProjectAuthz {
public:
    // "Admin" or "Editor".
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin".
    static bool canDelete(const std::optional<QString>& businessId);
};
