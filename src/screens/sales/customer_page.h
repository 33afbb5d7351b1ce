#pragma once

#include "controllers/sales/customer_controller.h"
#include "widgets/records/record_crud_page.h"

class TextController;

// "Müşteriler": the selected business's customers, searched by name, phone
// and tax number on the screen, and the form that creates, edits or deletes
// one. Editing needs SalesAuthz.canEdit, deleting canDelete. The customer
// service fetches no single record, so a form opens on a copy of the listed
// customer, and the list changes only when the write was sent or journaled.
class CustomerPage : public RecordCrudPage<Customer> {
public:
    // Finds its controller in the registry.
    explicit CustomerPage(QWidget* parent = nullptr);
    explicit CustomerPage(CustomerController& controller, QWidget* parent = nullptr);

    // Whether the customer matches the search text (blank: every one).
    static bool matches(const Customer& customer, const QString& search);

    const QString& searchText() const { return m_search; }

protected:
    QWidget* buildListRow(size_t index) override;
    QWidget* buildListHeader() override;
    bool offersCreate() const override;
    QString deleteWarning() const override;
    QWidget* buildCard(const Customer& customer) override;
    void buildForm(RecordFormBuilder& form) override;
    void fillForm(const Customer& customer) override;
    void applyForm(Customer& customer) override;

private:
    CustomerController& m_controller;
    QString m_search;
    TextController* m_name;
    TextController* m_phone;
    TextController* m_email;
    TextController* m_taxNumber;
    TextController* m_taxOffice;
    TextController* m_address;
    TextController* m_iban;
    TextController* m_notes;
};
