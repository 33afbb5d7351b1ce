// The audit pages' role checks ("AuditManager") for a business id (none when
// no business is selected).
#pragma once

#include <QString>

#include <optional>

class AuditAuthz {
public:
    // "Admin" or "Editor": creating, editing and copying headings and items.
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin": deleting them.
    static bool canDelete(const std::optional<QString>& businessId);
};
