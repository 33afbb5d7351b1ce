#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

#include "models/sales/order.h"
#include "models/sales/scanned_product.h"

class AppDropdownField;
class AppPrimaryButton;
class CustomerController;
class OrderController;
class QStackedWidget;
class SaleController;
class TextController;

// "Yeni Sipariş", pushed by the order page: lines added by scan, typed code
// or the stock-item picker, an optional customer and notes, and "Siparişi
// Kaydet". It closes with true once the server created the order; a failed
// send keeps everything and may be sent again. The order's id is made once
// per form, so a resend after a send that reached the server late carries
// the same id and the server does not reserve the stock a second time.
class OrderFormScreen : public QWidget {
    Q_OBJECT

public:
    // Finds its controllers in the registry.
    explicit OrderFormScreen(QWidget* parent = nullptr);
    OrderFormScreen(OrderController& orders, SaleController& sales, CustomerController& customers,
                    QWidget* parent = nullptr);

    const QString& orderId() const { return m_orderId; }
    bool isSubmitting() const { return m_submitting; }
    bool isLoadingCustomers() const { return m_loadingCustomers; }
    const std::vector<OrderItem>& lines() const { return m_lines; }

    // Adds the product as a line, or one more of it to its line.
    void addScannedProduct(const ScannedProduct& product);
    // Sends the order made from the form (the save button).
    QCoro::Task<> submit();

private:
    QCoro::Task<> loadCustomers();
    void fillCustomers();
    std::optional<QString> selectedCustomerId() const;
    void showSubmitting(bool submitting);

    OrderController& m_orders;
    SaleController& m_sales;
    CustomerController& m_customers;
    QString m_orderId;
    std::vector<OrderItem> m_lines;
    bool m_submitting = false;
    bool m_loadingCustomers = true;

    QStackedWidget* m_customerSlot = nullptr;
    AppDropdownField* m_customer = nullptr;
    TextController* m_notes = nullptr;
    AppPrimaryButton* m_save = nullptr;
};
