/*
 * Lists the businesses of the selected corporation and edits the revenue hours of one of them. The
 * hours live in an observable list that the form changes freely, while m_storedHourIds remembers
 * which of them the service already holds. Saving compares the two: ids gone from the list are
 * deleted, known hours are updated and the others created.
 */
#include "controllers/admin/business_controller.h"

#include "util/registry.h"
#include "util/session_context.h"

namespace {

// A missing value is sent as JSON null; the filter is not left out.
FilterParam businessEqual(const char* property, const std::optional<QString>& value) {
    return {property, "equal", {value ? Json(value->toStdString()) : Json()}};
}

}  // namespace

BusinessController::BusinessController()
    : BusinessController(Registry::global().find<BusinessService>(),
                         Registry::global().find<BusinessRevenueHourService>()) {}

BusinessController::BusinessController(BusinessService& businesses,
                                       BusinessRevenueHourService& hours)
    : RecordController(businesses, QStringLiteral("İşletmeler yüklenirken bir sorun oluştu."),
                       StateScope::Corporation)
    , m_businesses(businesses)
    , m_hours(hours) {}

std::optional<QString> BusinessController::businessName(const QString& id) const {
    return businessNameIn(records.items(), id);
}

RequestGrid BusinessController::listRequest() const {
    std::vector<FilterParam> filters;
    const auto* session = Registry::global().tryFind<SessionContext>();
    // Without a session context or a selected corporation the list is not narrowed by corporation.
    if (const auto corporationId = session ? session->selectedCorporationId() : std::nullopt) {
        filters.push_back(businessEqual("corporationId", corporationId));
    }
    return RequestGrid::activeByName(100, std::move(filters));
}

RequestGrid BusinessController::hoursRequest(const Business& business) {
    return {
        .filters = std::vector<FilterParam>{FilterParam::notPassive(),
                                            businessEqual("corporationId", business.corporationId),
                                            businessEqual("businessId", business.id)},
        .page = 0,
        .pageSize = 1000,
        .sortField = "hour",
        .sortOrder = 1};
}

void BusinessController::dropOwnState() {
    clearRevenueHours();
}

QCoro::Task<> BusinessController::loadRevenueHours(Business business) {
    // Taken before the wait, so an answer that arrives after the scope has changed is dropped and
    // does not fill the list with hours of the former one.
    const ScopeTicket ticket = scopeTicket();
    const std::vector<BusinessRevenueHour> loaded = co_await m_hours.grid(hoursRequest(business));
    if (!ticket.stillCurrent()) {
        co_return;
    }
    std::vector<HourRef> hours;
    QStringList stored;
    for (const BusinessRevenueHour& hour : loaded) {
        hours.push_back(std::make_shared<BusinessRevenueHour>(hour));
        if (hour.id) {
            stored.append(*hour.id);
        }
    }
    // Ids and list are replaced together, with no wait between them, so they describe the same
    // load.
    m_storedHourIds = stored;
    revenueHours.replaceAll(std::move(hours));
}

void BusinessController::clearRevenueHours() {
    m_storedHourIds.clear();
    revenueHours.replaceAll({});
}

void BusinessController::addRevenueHour(const std::optional<QString>& businessId,
                                        const std::optional<QString>& corporationId) {
    revenueHours.append(std::make_shared<BusinessRevenueHour>(
        BusinessRevenueHour::create(businessId, corporationId)));
}

void BusinessController::removeRevenueHour(const HourRef& hour) {
    // Compares pointers, not ids, so new hours without an id can be told apart. The id stays in
    // m_storedHourIds, which is how saveRevenueHours learns of the removal.
    revenueHours.removeIf([&hour](const HourRef& listed) { return listed == hour; });
}

bool BusinessController::isStored(const BusinessRevenueHour& hour) const {
    return hour.id && m_storedHourIds.contains(*hour.id);
}

// With a, b and c stored and a, c and a new hour listed, b is deleted, a and c are updated and the
// new one is created.
QCoro::Task<> BusinessController::saveRevenueHours(Business saved) {
    QSet<QString> kept;
    for (const HourRef& hour : revenueHours.items()) {
        if (hour->id) {
            kept.insert(*hour->id);
        }
    }
    QStringList removed;
    for (const QString& id : m_storedHourIds) {
        if (!kept.contains(id)) {
            removed.append(id);
        }
    }
    for (const QString& id : removed) {
        co_await m_hours.deleteById(id);
        // Forgotten one by one after each delete, so if a later one throws, the next save does not
        // repeat those already done.
        m_storedHourIds.removeAll(id);
    }
    // A copy: the list may change while a request runs.
    const std::vector<HourRef> hours = revenueHours.items();
    for (const HourRef& hour : hours) {
        // Set on every hour before sending, as hours added to a business not yet saved could not
        // know its id.
        hour->businessId = saved.id;
        hour->corporationId = saved.corporationId;
        co_await sendHour(hour);
    }
}

QCoro::Task<> BusinessController::sendHour(HourRef hour) {
    // Decided before the wait, because the answer overwrites the hour and its id.
    const bool stored = isStored(*hour);
    std::optional<BusinessRevenueHour> sent;
    if (stored) {
        sent = co_await m_hours.put(*hour);
    } else {
        sent = co_await m_hours.post(*hour);
    }
    // Written through the shared pointer, so the entry in the list gets the new id as well.
    // Without an answer the hour stays as it was.
    if (sent) {
        *hour = *sent;
        // Sent once, an hour is stored: sending the form again updates it.
        if (!stored && sent->id) {
            m_storedHourIds.append(*sent->id);
        }
    }
}

QCoro::Task<> BusinessController::deleteRevenueHours() {
    // A copy, because the loop removes ids from the member while it runs.
    const QStringList ids = m_storedHourIds;
    for (const QString& id : ids) {
        co_await m_hours.deleteById(id);
        m_storedHourIds.removeAll(id);
    }
}
