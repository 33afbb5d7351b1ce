// The sales pages' role checks ("SalesManager"), asked of the session's
// permissions on every call with the selected business's id (absent when none).
#pragma once

#include <QString>

#include <optional>

class SalesAuthz {
public:
    // "Admin" or "Editor": creating and editing customers, creating and
    // cancelling orders, creating sales.
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin": deleting customers, orders and sales.
    static bool canDelete(const std::optional<QString>& businessId);
};
