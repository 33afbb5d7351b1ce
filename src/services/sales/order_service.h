#pragma once

#include <QCoroTask>
#include <QString>

#include "models/sales/order.h"
#include "services/core/entity_service.h"

// The business's customer orders. Lists fall back on its encrypted "orders"
// box; creating, cancelling and deleting need the server (the server reserves
// the stock), journal nothing and raise every failure. There is no update
// and no single-record read.
class OrderService : public EntityService<Order> {
public:
    OrderService();

    // POST without a body; the server's cancelled order replaces the boxed one.
    QCoro::Task<Order> cancel(QString id);

private:
    using EntityService<Order>::put;
    using EntityService<Order>::getById;
};
