/*
 * Lists the selected corporation's supply routes for the screens, adds new ones and deletes old
 * ones through the controller's own route service. Adding ends in a fresh load of the list, while
 * deleting takes the row out of `records` locally. Both wait for the server first and then speak
 * to the user through the calling widget if it still exists.
 */
#include "controllers/inventory/inventory_supply_route_controller.h"

#include <QPointer>

#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

InventorySupplyRouteController::InventorySupplyRouteController()
    : RecordController(routeService, u"Rotalar yüklenemedi."_qs) {}

RequestGrid InventorySupplyRouteController::listRequest() const {
    return {.filters = std::vector<FilterParam>{FilterParam::notPassive()},
            .page = 0,
            .pageSize = kPageSize,
            .sortField = "createTime",
            .sortOrder = -1};
}

QCoro::Task<bool> InventorySupplyRouteController::addRoute(QWidget* context,
                                                           QString requesterBusinessId,
                                                           QString supplierBusinessId) {
    // The widget may be destroyed during a wait. The QPointer then turns null, which is why it is
    // tested after the awaited call and not before.
    QPointer<QWidget> shownOver(context);
    const InventorySupplyRoute route = InventorySupplyRoute::create(
        Registry::global().find<SessionContext>().selectedCorporationId(),
        std::move(requesterBusinessId), std::move(supplierBusinessId));
    try {
        const std::optional<InventorySupplyRoute> saved = co_await routeService.save(route);
        // An empty result ends here with false, with no message and no reload; the error message
        // below belongs to exceptions.
        if (!saved) {
            co_return false;
        }
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(), u"Rota eklenemedi."_qs);
        }
        co_return false;
    }
    if (shownOver) {
        co_await loadRoutes(shownOver);
    }
    co_return true;
}

QCoro::Task<> InventorySupplyRouteController::deleteRoute(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    try {
        const bool removed = co_await routeService.remove(id);
        if (!shownOver) {
            co_return;
        }
        if (!removed) {
            showCustomSnackBar(shownOver, u"Rota kaldırılamadı."_qs, true);
            co_return;
        }
        // `id` was taken by value, so the coroutine's own copy is still there to compare with
        // after the wait.
        records.removeIf([&id](const InventorySupplyRoute& route) { return route.id == id; });
        showCustomSnackBar(shownOver, u"Rota kaldırıldı."_qs);
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(), u"Rota kaldırılamadı."_qs);
        }
    }
}
