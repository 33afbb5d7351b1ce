// The session's list requests and selection rules: which corporations and
// businesses are asked for, and which of them stay or become selected when the
// lists are loaded again.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "models/core/business.h"
#include "models/core/corporation.h"
#include "util/grid/request_grid.h"
#include "util/user_permissions.h"

class SessionLists {
public:
    static constexpr int64_t kAdminCorporationPageSize = 500;
    static constexpr int64_t kBusinessPageSize = 100;

    // Not passive; for a non-administrator only the corporations of the
    // permission value (page size their number, at least 1); sorted by name.
    static RequestGrid corporationGrid(const UserPermissions& permissions, bool isAdmin);
    // Not passive; for a non-administrator only the businesses of the
    // permission value; first 100 by name.
    static RequestGrid businessGrid(const UserPermissions& permissions, bool isAdmin);

    // The ids of the businesses that have one, in list order.
    static QStringList idsOf(const std::vector<Business>& businesses);
    // With no corporation id every business, else those of that corporation.
    static std::vector<Business> businessesOf(const std::vector<Business>& businesses,
                                              const std::optional<QString>& corporationId);

    // Whether a record of the list has that id (an absent id is never found).
    template <typename Record>
    static bool holds(const std::vector<Record>& list, const std::optional<QString>& id) {
        if (!id) {
            return false;
        }
        for (const Record& record : list) {
            if (record.id == id) {
                return true;
            }
        }
        return false;
    }
};
