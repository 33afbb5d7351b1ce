/*
 * Orders run on the base service with writes that need the server, and cancel adds a POST to an
 * action of one record.
 */
#include "services/sales/order_service.h"

#include "services/sales/sales_offline_grid.h"

OrderService::OrderService()
    : EntityService({.path = QStringLiteral("/order"),
                     .boxName = QStringLiteral("orders"),
                     .entityType = QStringLiteral("Order"),
                     .offlineGrid = kSalesOfflineGrid,
                     .writeWait = WriteWait::Request,
                     .deletePlan = DeletePlanName::IdOnly,
                     .onlineOnlyWrites = true}) {}

// Nothing is caught here, so a failed cancellation reaches the caller as an exception.
QCoro::Task<Order> OrderService::cancel(QString id) {
    QString action = QStringLiteral("cancel");
    Order cancelled = co_await postRecordAction(std::move(id), action);
    co_return cancelled;
}
