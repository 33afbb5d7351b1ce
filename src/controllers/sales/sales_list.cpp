/*
 * Builds the request the sales lists share. The selected business is read from the session at call
 * time, so a request built before a switch keeps the earlier business.
 */
#include "controllers/sales/sales_list.h"

#include "util/registry.h"
#include "util/session_context.h"

const SessionContext* salesSession() {
    return Registry::global().tryFind<SessionContext>();
}

RequestGrid salesListRequest(std::string sortField, int sortOrder) {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    const SessionContext* session = salesSession();
    // No session and no selection both end as an empty optional and add no filter.
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back({"businessId", "equal", {Json(businessId->toStdString())}});
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = 200,
            .sortField = std::move(sortField),
            .sortOrder = sortOrder};
}
