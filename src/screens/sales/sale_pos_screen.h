#pragma once

#include <QCoroTask>
#include <QWidget>

#include <optional>

#include "models/sales/customer.h"
#include "models/sales/sale.h"

class AlertDialog;
class AppButton;
class AppDropdownField;
class AppFormField;
class AppScreenScaffold;
class AppSegmentedControl;
class Basket;
class CustomerController;
class LinearProgressBar;
class ProductLookup;
class SaleController;

// "Satış (POS)": one sale put together and finished. Pushed as a page, it
// closes with true once a completed sale's receipt was closed, with none
// when left by the back control (a saved draft is already listed then).
// Every save posts the sale under the id of the first save; completing saves
// first unless a draft is saved and the basket was emptied.
class SalePosScreen : public QWidget {
    Q_OBJECT

public:
    // Continues `draft` when given.
    explicit SalePosScreen(std::optional<Sale> draft = std::nullopt, QWidget* parent = nullptr);

    Basket& basket() const { return *m_basket; }
    ProductLookup* lookup() const { return m_lookup; }
    AppScreenScaffold* scaffold() const { return m_scaffold; }
    AppDropdownField* customerField() const { return m_customer; }
    LinearProgressBar* customersLoading() const { return m_customersLoading; }
    AppSegmentedControl* paymentChoice() const { return m_payment; }
    AppFormField* notesField() const { return m_notes; }
    AppButton* saveButton() const { return m_save; }
    AppButton* completeButton() const { return m_complete; }
    const std::optional<Sale>& savedDraft() const { return m_saved; }
    const std::optional<Customer>& selectedCustomer() const { return m_selectedCustomer; }
    QString paymentMethod() const;

    // The saved sale; none (with a message) when the basket is empty or the
    // save failed.
    QCoro::Task<std::optional<Sale>> saveDraft();
    QCoro::Task<> completeSale();

private:
    QCoro::Task<> saveTapped();
    QCoro::Task<> loadCustomers(std::optional<QString> customerId);
    void showCustomers();
    void refreshButtons();
    Sale buildSale() const;

    SaleController& m_sales;
    CustomerController& m_customers;
    Basket* m_basket;
    AppScreenScaffold* m_scaffold = nullptr;
    LinearProgressBar* m_customersLoading = nullptr;
    AppDropdownField* m_customer = nullptr;
    AppSegmentedControl* m_payment = nullptr;
    AppFormField* m_notes = nullptr;
    ProductLookup* m_lookup = nullptr;
    AppButton* m_save = nullptr;
    AppButton* m_complete = nullptr;
    std::optional<Sale> m_saved;
    std::optional<Customer> m_selectedCustomer;
    bool m_customersLoadingFlag = true;
    bool m_saving = false;
};

// The receipt of a completed sale, "Satış Tamamlandı": its number (or
// "Satış #" and the id's first eight characters), its lines, total and
// payment. Only "Tamam" closes it.
AlertDialog* saleReceiptDialog(const Sale& sale);
// "Kart", "Cari/Veresiye", else "Nakit".
QString salePaymentLabel(const std::optional<QString>& method);
