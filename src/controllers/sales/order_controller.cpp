/*
 * Creates, cancels and deletes orders through the service and mirrors each success in the loaded
 * list. The methods that take a widget catch what the service raises, report it over the widget
 * and answer none or false, while the plain saveRecord lets errors through to its caller.
 */
#include "controllers/sales/order_controller.h"

#include <QPointer>
#include <QWidget>

#include <exception>

#include "controllers/sales/sales_list.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

OrderController::OrderController() : OrderController(Registry::global().find<OrderService>()) {}

OrderController::OrderController(OrderService& service)
    : RecordController(service, QStringLiteral("Sipariş listesi yüklenemedi.")), m_orders(service) {}

RequestGrid OrderController::listRequest() const {
    return salesListRequest("orderDate", -1);
}

QCoro::Task<std::optional<Order>> OrderController::saveRecord(Order order) {
    const SessionContext* session = salesSession();
    order.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    order.businessId = session ? session->selectedBusinessId() : std::nullopt;
    // Ties the insert to the scope the order was posted under; after a switch during the await the
    // order is still returned but not listed.
    const ScopeTicket ticket = scopeTicket();
    std::optional<Order> saved = co_await m_orders.post(std::move(order));
    if (saved && ticket.stillCurrent()) {
        // The list is requested by orderDate, newest first, so a new order goes to the top.
        records.prepend(*saved);
    }
    co_return saved;
}

QCoro::Task<std::optional<Order>> OrderController::saveRecord(QWidget* context, Order order) {
    // The widget may be destroyed while the coroutine is suspended; the QPointer is null then and
    // the message is skipped.
    QPointer<QWidget> shownOver(context);
    std::optional<Order> saved;
    try {
        saved = co_await saveRecord(std::move(order));
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Sipariş oluşturulamadı."));
        }
    }
    co_return saved;
}

QCoro::Task<bool> OrderController::cancelOrder(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    try {
        // The result is a plain Order, so failure shows only as an exception, which skips both the
        // list update and the success message.
        const Order cancelled = co_await m_orders.cancel(id);
        const auto& listed = records.items();
        for (size_t i = 0; i < listed.size(); ++i) {
            if (listed[i].id == id) {
                records.replaceAt(i, cancelled);
                break;
            }
        }
        if (shownOver) {
            showCustomSnackBar(shownOver, QStringLiteral("Sipariş iptal edildi."));
        }
        co_return true;
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Sipariş iptal edilemedi."));
        }
    }
    co_return false;
}

QCoro::Task<bool> OrderController::deleteRecord(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    try {
        co_await m_orders.deleteById(id);
        // Reached only if deleteById did not raise, so a failed delete keeps the order listed.
        records.removeIf([&id](const Order& order) { return order.id == id; });
        if (shownOver) {
            showCustomSnackBar(shownOver, QStringLiteral("Sipariş silindi."));
        }
        co_return true;
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Sipariş silinemedi."));
        }
    }
    co_return false;
}
