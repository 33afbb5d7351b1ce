/*
 * Builds the filters for lists bound to the selected business; a missing session counts as no
 * selection, so callers need not check for either.
 */
#include "controllers/personnel/personnel_filters.h"

#include "util/registry.h"
#include "util/session_context.h"

std::vector<FilterParam> activeOfSelectedBusiness() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    const std::optional<QString> businessId =
        session ? session->selectedBusinessId() : std::nullopt;
    return {FilterParam::notPassive(),
            {"businessId", "equal", {Json(businessId.value_or(QString()).toStdString())}}};
}
