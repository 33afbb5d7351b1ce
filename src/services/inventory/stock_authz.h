// The stock screens' role checks ("StockManager"), asked of the session's
// permissions on every call with the selected business's id (absent when none).
#pragma once

#include <QString>

#include <optional>

class StockAuthz {
public:
    // "Admin": creating and deleting stock items and supply routes.
    static bool canCreateItem(const std::optional<QString>& businessId);
    // "Admin" or "Operator": editing items, shipping and reverting shipments.
    static bool canOperate(const std::optional<QString>& businessId);
};
