/*
 * Loads three lists of material requests for the selected business and carries out the writes that
 * move a request along. The list loads follow one path: take a new generation number, query a
 * page, fill in missing item names, group the rows where needed, and publish the result only if
 * the number is still the latest. The writes turn failures into a false or incomplete result and
 * don't touch the lists, so a caller that wants to show the change has to load again. Dropping the
 * scoped state clears the lists and makes the loads under way stale.
 */
#include "controllers/inventory/inventory_request_controller.h"

#include <QPointer>

#include <map>

#include "controllers/admin/business_controller.h"
#include "util/clock.h"
#include "util/decimal.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/uuid.h"
#include "widgets/snack_bars.h"

namespace {

FilterParam textEqual(const char* property, const QString& value) {
    return {property, "equal", {Json(value.toStdString())}};
}

FilterParam statusIs(const QString& status) {
    return textEqual("status", status);
}

std::optional<QString> selectedBusiness() {
    return Registry::global().find<SessionContext>().selectedBusinessId();
}

// The query of a list of the page: not passive, the given filters, page 0.
RequestGrid pageQuery(std::vector<FilterParam> more, int64_t pageSize,
                      std::optional<std::string> sortField = std::nullopt) {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    filters.insert(filters.end(), more.begin(), more.end());
    // A sort order goes out only together with a sort field; getRelatedRequests passes no field
    // and so asks for no order.
    const std::optional<int> order = sortField ? std::optional<int>(-1) : std::nullopt;
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = pageSize,
            .sortField = std::move(sortField),
            .sortOrder = order};
}

// The requests to the selected business in one state (no supplier filter
// without a business).
std::vector<FilterParam> toSelectedSupplier(const QString& status) {
    std::vector<FilterParam> filters{statusIs(status)};
    if (const auto business = selectedBusiness()) {
        filters.push_back(textEqual("supplierBusinessId", *business));
    }
    return filters;
}

QString businessName(const QString& id) {
    // The business controller is only tried for; without it, or when it has no name for the id,
    // the fallback text is shown.
    const auto* businesses = Registry::global().tryFind<BusinessController>();
    return (businesses ? businesses->businessName(id) : std::nullopt)
        .value_or(u"Bilinmeyen İşletme"_qs);
}

}  // namespace

InventoryRequestController::InventoryRequestController()
    : InventoryRequestController(Registry::global().find<InventoryRequestService>(),
                                 Registry::global().find<InventoryItemService>()) {}

InventoryRequestController::InventoryRequestController(InventoryRequestService& service,
                                                       InventoryItemService& items)
    : ScopedState(StateScope::Business), m_service(service), m_items(items) {}

// Raising the counters belongs with the clearing: a load suspended at this moment holds an older
// number, so when it resumes it can't put the previous scope's rows back into the cleared lists.
void InventoryRequestController::dropScopedState() {
    ++m_ownGeneration;
    ++m_incomingGeneration;
    ++m_shippingGeneration;
    requests.clear();
    incomingGroups.clear();
    shippingGroups.clear();
    isLoading.set(false);
    pageMode.set(PageMode::List);
}

// Fills only rows that have an item id and no name yet. Lookups run one after another, so rows for
// items A, B, A cost two getById calls. An exception from a lookup ends the whole pass and reaches
// the awaiting method.
QCoro::Task<std::vector<InventoryRequest>> InventoryRequestController::withItemNames(
    std::vector<InventoryRequest> rows) {
    std::map<QString, QString> names;
    for (InventoryRequest& row : rows) {
        if (row.itemName || !row.inventoryItemId) {
            continue;
        }
        const QString id = *row.inventoryItemId;
        auto known = names.find(id);
        if (known == names.end()) {
            const std::optional<InventoryItem> item = co_await m_items.getById(id);
            // An item that is not found or has no name gets the placeholder, which goes into the
            // map as well, so the id is not asked again in this pass.
            const QString name = item && item->name ? *item->name : u"???"_qs;
            known = names.emplace(id, name).first;
        }
        row.itemName = known->second;
    }
    co_return rows;
}

QCoro::Task<> InventoryRequestController::grid(QWidget* context) {
    // The widget can be destroyed while the coroutine is suspended; the QPointer is then null and
    // the message is skipped.
    QPointer<QWidget> shownOver(context);
    // If a second call raises the counter from 1 to 2 while the first one waits, the first later
    // finds that 1 is not 2 and neither replaces the list nor shows a message.
    const uint64_t generation = ++m_ownGeneration;
    m_loads.begin();
    std::vector<FilterParam> filters;
    if (const auto business = selectedBusiness()) {
        filters.push_back(textEqual("businessId", *business));
    }
    const QString failed = u"Talepleriniz yüklenemedi."_qs;
    try {
        InventoryRequestService::GridResult answer =
            co_await m_service.gridResult(pageQuery(std::move(filters), kOwnPageSize, "requestDate"));
        // A refusal comes back as a value, while an exception lands in the handler below; both
        // leave the list as it was.
        if (answer.refusal) {
            if (generation == m_ownGeneration && shownOver) {
                showCustomSnackBar(shownOver, failed, true);
            }
        } else {
            std::vector<InventoryRequest> named = co_await withItemNames(std::move(answer.requests));
            // Checked after the name lookups, because those suspend too and a newer load can start
            // meanwhile.
            if (generation == m_ownGeneration) {
                requests.replaceAll(std::move(named));
            }
        }
    } catch (...) {
        if (generation == m_ownGeneration && shownOver) {
            showApiError(shownOver, std::current_exception(), failed);
        }
    }
    // Stale and failed loads come through here too, so that the begin above gets its end.
    m_loads.end();
}

QCoro::Task<> InventoryRequestController::fetchAndGroupIncoming(QWidget* context) {
    QPointer<QWidget> shownOver(context);
    const uint64_t generation = ++m_incomingGeneration;
    m_loads.begin();
    const QString failed = u"Gelen talepler yüklenemedi."_qs;
    try {
        InventoryRequestService::GridResult answer = co_await m_service.gridResult(pageQuery(
            toSelectedSupplier(InventoryRequestStatus::kPending), kGroupedPageSize, "requestDate"));
        if (answer.refusal) {
            if (generation == m_incomingGeneration && shownOver) {
                showCustomSnackBar(shownOver, failed, true);
            }
        } else {
            std::vector<InventoryRequest> rows;
            for (InventoryRequest& row : answer.requests) {
                // Rows without an item id are dropped here, because the grouping below
                // dereferences the id.
                if (row.inventoryItemId) {
                    rows.push_back(std::move(row));
                }
            }
            rows = co_await withItemNames(std::move(rows));
            // These three vectors run in parallel: position i means the same item in each. Groups
            // stand in the order in which their item is first met in the answer.
            std::vector<IncomingItemGroup> groups;
            std::vector<QString> groupItems;
            std::vector<Decimal> totals;
            for (InventoryRequest& row : rows) {
                const auto at = std::find(groupItems.begin(), groupItems.end(), *row.inventoryItemId);
                // Taken before the push_back below, which can invalidate the iterator. For a new
                // item the index equals the old size, say 2 when there are two groups, and that is
                // where the new entries land.
                size_t index = static_cast<size_t>(at - groupItems.begin());
                if (at == groupItems.end()) {
                    groupItems.push_back(*row.inventoryItemId);
                    groups.push_back({row.itemName.value_or(QString()), 0, {}});
                    totals.emplace_back();
                }
                // Added as decimals so that 0.1 and 0.2 give 0.3, not the 0.30000000000000004 of
                // double addition. The quantity has to be read before the row is moved into its
                // group.
                totals[index] += Decimal::fromDouble(row.quantity.value_or(0));
                groups[index].requests.push_back(std::move(row));
            }
            for (size_t i = 0; i < groups.size(); ++i) {
                groups[i].totalQuantity = totals[i].toDouble();
            }
            if (generation == m_incomingGeneration) {
                incomingGroups.replaceAll(std::move(groups));
            }
        }
    } catch (...) {
        if (generation == m_incomingGeneration && shownOver) {
            showApiError(shownOver, std::current_exception(), failed);
        }
    }
    m_loads.end();
}

QCoro::Task<> InventoryRequestController::fetchApprovedForShipping() {
    const uint64_t generation = ++m_shippingGeneration;
    m_loads.begin();
    try {
        InventoryRequestService::GridResult answer = co_await m_service.gridResult(pageQuery(
            toSelectedSupplier(InventoryRequestStatus::kApproved), kGroupedPageSize, "updateTime"));
        if (answer.refusal) {
            // Throwing the refusal sends it through the same handler as a failed call, so the
            // caller gets both as exceptions.
            throw *answer.refusal;
        }
        std::vector<InventoryRequest> rows = co_await withItemNames(std::move(answer.requests));
        std::vector<ShippingBusinessGroup> groups;
        std::vector<QString> groupBusinesses;
        for (InventoryRequest& row : rows) {
            // A request without a requesting business has no group to go to and is left out.
            if (!row.businessId) {
                continue;
            }
            const auto at =
                std::find(groupBusinesses.begin(), groupBusinesses.end(), *row.businessId);
            // As in the incoming grouping, a new business gets the index one past the last group,
            // which the two push_backs then fill.
            const size_t index = static_cast<size_t>(at - groupBusinesses.begin());
            if (at == groupBusinesses.end()) {
                groupBusinesses.push_back(*row.businessId);
                groups.push_back({businessName(*row.businessId), {}});
            }
            groups[index].requests.push_back(std::move(row));
        }
        if (generation == m_shippingGeneration) {
            shippingGroups.replaceAll(std::move(groups));
        }
    } catch (...) {
        // The load has to be ended before the rethrow, since the call after the handler is not
        // reached then.
        m_loads.end();
        throw;
    }
    m_loads.end();
}

QCoro::Task<BulkCreateResult> InventoryRequestController::createBulkRequests(
    std::vector<InventoryRequest> lines, std::optional<QString> groupKey) {
    BulkCreateResult result{false, groupKey.value_or(generateUUID()), 0};
    // Returns before the load begins, so an empty list doesn't touch the loading state.
    if (lines.empty()) {
        result.complete = true;
        co_return result;
    }
    m_loads.begin();
    try {
        for (InventoryRequest& line : lines) {
            line.requestGroupKey = result.groupKey;
            line.status = InventoryRequestStatus::kPending;
            line.requestDate = DateTime::now();
            const std::optional<InventoryRequest> created = co_await m_service.create(line);
            // With three lines of which the second comes back empty, `created` stays 1, the third
            // is not sent and `complete` ends up false.
            if (!created) {
                break;
            }
            ++result.created;
        }
    } catch (...) {
        // The lines after the failed one are not sent.
    }
    result.complete = result.created == lines.size();
    m_loads.end();
    co_return result;
}

QCoro::Task<std::vector<InventoryRequest>> InventoryRequestController::getRelatedRequests(
    InventoryRequest request) {
    std::vector<FilterParam> filters{statusIs(InventoryRequestStatus::kPending)};
    // An absent business id goes out as JSON null; leaving the filter off would widen the query to
    // every requester.
    filters.push_back({"businessId", "equal",
                       {request.businessId ? Json(request.businessId->toStdString()) : Json()}});
    if (request.requestGroupKey) {
        filters.push_back(textEqual("requestGroupKey", *request.requestGroupKey));
    }
    // There is no handler here: a failed query or name lookup reaches the caller as an exception.
    std::vector<InventoryRequest> related =
        co_await m_service.grid(pageQuery(std::move(filters), kRelatedPageSize));
    related = co_await withItemNames(std::move(related));
    co_return related;
}

// A status other than approved or rejected, or none at all, makes no service call and gives false.
QCoro::Task<bool> InventoryRequestController::decideRequest(InventoryRequest request) {
    try {
        if (request.status == InventoryRequestStatus::kApproved) {
            // An approved quantity wins even when it is 0, then the requested one, then 0. With 10
            // requested, an approved 4 sends 4 and an absent one sends 10.
            const double quantity =
                request.approvedQuantity.value_or(request.quantity.value_or(0));
            co_await m_service.approve(request.id.value_or(QString()), request.approvalNote,
                                       quantity);
            co_return true;
        }
        if (request.status == InventoryRequestStatus::kRejected) {
            co_await m_service.reject(request.id.value_or(QString()),
                                      request.rejectReason.value_or(QString()));
            co_return true;
        }
    } catch (...) {
        // Told to the page as false.
    }
    co_return false;
}

QCoro::Task<bool> InventoryRequestController::shipRequest(
    InventoryRequest request, std::function<void(std::exception_ptr)> onError) {
    // Keeping the exception lets `onError` run outside the try block, so an exception thrown by
    // the callback itself is not swallowed but leaves the coroutine.
    std::exception_ptr failure;
    try {
        co_await m_service.ship(request.id.value_or(QString()));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    if (onError) {
        onError(failure);
    }
    co_return false;
}

// `done` is set only once the await has returned, so a throw leaves it false and both outcomes
// still pass the end of the load.
QCoro::Task<bool> InventoryRequestController::revertToPending(InventoryRequest request) {
    m_loads.begin();
    bool done = false;
    try {
        co_await m_service.revert(request.id.value_or(QString()));
        done = true;
    } catch (...) {
        // Told to the page as false.
    }
    m_loads.end();
    co_return done;
}

QCoro::Task<bool> InventoryRequestController::cancelRequest(InventoryRequest request) {
    try {
        co_await m_service.cancel(request.id.value_or(QString()));
        co_return true;
    } catch (...) {
        co_return false;
    }
}

// Works like revertToPending: the failure is caught inside, so the load is ended before the result
// is given back.
QCoro::Task<bool> InventoryRequestController::receiveRequest(InventoryRequest request,
                                                             bool createBackOrder,
                                                             std::optional<QString> note,
                                                             double receivedQuantity) {
    m_loads.begin();
    bool done = false;
    try {
        co_await m_service.receive(request.id.value_or(QString()), createBackOrder,
                                   std::move(note), receivedQuantity);
        done = true;
    } catch (...) {
        // Told to the page as false.
    }
    m_loads.end();
    co_return done;
}

QCoro::Task<bool> InventoryRequestController::editRequest(InventoryRequest request) {
    try {
        const std::optional<InventoryRequest> stored = co_await m_service.put(std::move(request));
        // An empty answer counts as a failure, just as an exception does; only a returned request
        // gives true.
        co_return stored.has_value();
    } catch (...) {
        co_return false;
    }
}
