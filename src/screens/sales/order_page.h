#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

class AppIconAction;
class CustomerController;
struct Order;
class OrderController;
class OrderDetailSheet;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// "Siparişler": the selected business's orders as cards with their customer,
// date, total and status; a card opens the order's sheet, where editors
// cancel a pending or reserved order and deleters delete it. Orders are not
// edited: "Yeni Sipariş" opens the order form, and the list reloads when the
// form has created one. The customers are loaded with the orders, for the
// names on the cards.
class OrderPage : public QWidget {
    Q_OBJECT

public:
    // Finds its controllers in the registry.
    explicit OrderPage(QWidget* parent = nullptr);
    OrderPage(OrderController& orders, CustomerController& customers, QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    // Loads the orders and, when none are listed yet, the customers (the
    // refresh action; opening the page does it too).
    QCoro::Task<> load();
    // The sheet of the listed order at `index`; its result once it closes.
    QCoro::Task<> openSheet(int index);
    // Pushes the order form and reloads when it created an order.
    QCoro::Task<> openForm();

    QScrollArea* list() const { return m_scroll; }
    AppIconAction* refreshButton() const { return m_refresh; }

private:
    void rebuild();
    void fillRows();
    QWidget* buildCard(int index, const Order& order);
    QWidget* buildLoader() const;
    // The sheet's actions: the page as the notices' context while it is there.
    static QCoro::Task<bool> cancelListed(QPointer<OrderPage> page, QString id);
    static QCoro::Task<bool> deleteListed(QPointer<OrderPage> page, QString id);

    OrderController& m_orders;
    CustomerController& m_customers;
    bool m_loading = true;
    QStackedWidget* m_faces = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    AppIconAction* m_refresh = nullptr;
};
