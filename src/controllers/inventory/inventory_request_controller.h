#pragma once

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "controllers/core/list_loads.h"
#include "controllers/core/page_mode.h"
#include "models/inventory/inventory_request.h"
#include "services/inventory/inventory_item_service.h"
#include "services/inventory/inventory_request_service.h"
#include "util/observable.h"
#include "util/scoped_state.h"

// Pending requests to the selected business for one stock item.
struct IncomingItemGroup {
    QString itemName;
    double totalQuantity = 0;  // summed exactly; an absent quantity counts 0
    std::vector<InventoryRequest> requests;
};

// Approved requests to the selected business from one requesting business.
struct ShippingBusinessGroup {
    QString businessName;
    std::vector<InventoryRequest> requests;
};

// How a bulk create ended: the lines are sent in order and the first failure
// stops the rest, so the lines created are the first `created` ones. A retry
// sends the others under the same group key.
struct BulkCreateResult {
    bool complete = false;
    QString groupKey;
    size_t created = 0;
};

// The material request page's state: the selected business's own requests,
// the pending requests to it by item, the approved ones by requester, and the
// calls of the request form, dialogs and transitions.
class InventoryRequestController : public ScopedState {
public:
    // Looks the services up in the registry.
    InventoryRequestController();
    InventoryRequestController(InventoryRequestService& service, InventoryItemService& items);

    static constexpr int64_t kOwnPageSize = 500;
    static constexpr int64_t kGroupedPageSize = 1000;
    static constexpr int64_t kRelatedPageSize = 100;

    RxList<InventoryRequest> requests;
    RxList<IncomingItemGroup> incomingGroups;
    RxList<ShippingBusinessGroup> shippingGroups;
    // Set while any load or write of the page runs.
    Rx<bool> isLoading{false};
    Rx<PageMode> pageMode{PageMode::List};

    // Each load keeps its list when it fails and shows why over `context`
    // while that is still shown.
    QCoro::Task<> grid(QWidget* context);
    QCoro::Task<> fetchAndGroupIncoming(QWidget* context);
    // Failures reach the caller; the groups are kept.
    QCoro::Task<> fetchApprovedForShipping();

    // Creates the lines in order, each "PENDING" with a request date of its
    // own, under `groupKey` (a new key when none); stops at the first line
    // that fails or is not sent. An empty list is complete.
    QCoro::Task<BulkCreateResult> createBulkRequests(std::vector<InventoryRequest> lines,
                                                     std::optional<QString> groupKey = {});
    // The pending requests of the same requester (and group, when it has one).
    QCoro::Task<std::vector<InventoryRequest>> getRelatedRequests(InventoryRequest request);

    // Each true when the server accepted, false on any failure.
    // The request's status carries the decision: "APPROVED" or "REJECTED".
    QCoro::Task<bool> decideRequest(InventoryRequest request);
    QCoro::Task<bool> shipRequest(InventoryRequest request,
                                  std::function<void(std::exception_ptr)> onError);
    QCoro::Task<bool> revertToPending(InventoryRequest request);
    QCoro::Task<bool> cancelRequest(InventoryRequest request);
    QCoro::Task<bool> receiveRequest(InventoryRequest request, bool createBackOrder,
                                     std::optional<QString> note, double receivedQuantity);
    QCoro::Task<bool> editRequest(InventoryRequest request);

protected:
    void dropScopedState() override;

private:
    // Item names of one load, each id asked once.
    QCoro::Task<std::vector<InventoryRequest>> withItemNames(std::vector<InventoryRequest> rows);

    InventoryRequestService& m_service;
    InventoryItemService& m_items;
    ListLoads m_loads{isLoading};
    // The latest load of each list; an older one that ends later changes nothing.
    uint64_t m_ownGeneration = 0;
    uint64_t m_incomingGeneration = 0;
    uint64_t m_shippingGeneration = 0;
};
