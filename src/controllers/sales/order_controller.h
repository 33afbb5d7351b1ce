#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "controllers/core/record_controller.h"
#include "models/sales/order.h"
#include "services/sales/order_service.h"

class QWidget;

// The selected business's 200 newest active orders. Writes need the server;
// the calls that take a screen show their own failures over it while it is
// still there and answer none (false) instead of raising.
class OrderController : public RecordController<Order> {
public:
    // Finds the service in the registry.
    OrderController();
    explicit OrderController(OrderService& service);

    const RxList<Order>& orders() const { return records; }

    // Created for the session's corporation and business (none when none is
    // selected) and listed first.
    QCoro::Task<std::optional<Order>> saveRecord(Order order) override;
    QCoro::Task<std::optional<Order>> saveRecord(QWidget* context, Order order);
    // The server's cancelled order in place of the listed one.
    QCoro::Task<bool> cancelOrder(QWidget* context, QString id);
    // Deleted on the server, then dropped from the list.
    using RecordController<Order>::deleteRecord;
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

    RequestGrid listRequest() const override;

private:
    OrderService& m_orders;
};
