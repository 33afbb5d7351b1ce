/*
 * Builds the grid requests for corporations and businesses from the user's permissions, and picks
 * ids and records out of loaded lists. Both requests ask for the first page sorted by name and
 * differ in filters and page size. The functions work on their arguments and keep nothing between
 * calls.
 */
#include "services/core/session_lists.h"

#include <algorithm>

namespace {

// Sorted, so that the same permissions always send the same body.
FilterParam sessionListsIdIn(const QSet<QString>& ids) {
    QStringList sorted(ids.cbegin(), ids.cend());
    sorted.sort();
    std::vector<Json> values;
    values.reserve(static_cast<size_t>(sorted.size()));
    for (const QString& id : sorted) {
        values.emplace_back(id.toStdString());
    }
    return {"id", "in", std::move(values)};
}

RequestGrid sessionListsGrid(std::vector<FilterParam> filters, int64_t pageSize) {
    RequestGrid grid;
    grid.filters = std::move(filters);
    grid.page = 0;
    grid.pageSize = pageSize;
    grid.sortField = "name";
    grid.sortOrder = 1;
    return grid;
}

}  // namespace

RequestGrid SessionLists::corporationGrid(const UserPermissions& permissions, bool isAdmin) {
    if (isAdmin) {
        return sessionListsGrid({FilterParam::notPassive()}, kAdminCorporationPageSize);
    }
    // Three permitted ids ask for a page of 3, enough for one record per id. With no ids the
    // filter is an empty list and the size is raised from 0 to 1.
    const QSet<QString>& ids = permissions.corporationIds();
    return sessionListsGrid({FilterParam::notPassive(), sessionListsIdIn(ids)},
                            std::max<int64_t>(ids.size(), 1));
}

RequestGrid SessionLists::businessGrid(const UserPermissions& permissions, bool isAdmin) {
    // The page size stays 100 however many ids are permitted: 150 ids still ask for 100
    // businesses, so the caller has to reckon with a partial list.
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    if (!isAdmin) {
        filters.push_back(sessionListsIdIn(permissions.businessIds()));
    }
    return sessionListsGrid(std::move(filters), kBusinessPageSize);
}

QStringList SessionLists::idsOf(const std::vector<Business>& businesses) {
    QStringList ids;
    for (const Business& business : businesses) {
        if (business.id) {
            ids.append(*business.id);
        }
    }
    return ids;
}

std::vector<Business> SessionLists::businessesOf(const std::vector<Business>& businesses,
                                                 const std::optional<QString>& corporationId) {
    if (!corporationId) {
        return businesses;
    }
    std::vector<Business> selected;
    std::copy_if(businesses.cbegin(), businesses.cend(), std::back_inserter(selected),
                 [&](const Business& business) { return business.corporationId == corporationId; });
    return selected;
}
