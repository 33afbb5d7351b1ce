#pragma once

#include "widgets/admin/admin_dialog.h"

class AppForm;
class AppFormField;

// "Müşteri Ekle": name, tax number, IBAN and e-mail of a new recipient.
// "Kaydet" closes it with true only when every field passes its check.
class InvoiceContactDialog : public AdminDialog {
    Q_OBJECT

public:
    explicit InvoiceContactDialog(QWidget* parent = nullptr);

    AppFormField* nameField() const { return m_name; }
    AppFormField* taxNumberField() const { return m_taxNumber; }
    AppFormField* ibanField() const { return m_iban; }
    AppFormField* emailField() const { return m_email; }
    void save();

private:
    AppForm* m_form;
    AppFormField* m_name;
    AppFormField* m_taxNumber;
    AppFormField* m_iban;
    AppFormField* m_email;
};
