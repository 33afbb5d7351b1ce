/*
 * Builds a dialog with four text fields in one form and closes it with true once the form
 * validates. The fields are made by one helper that attaches a validator to each, and save() asks
 * the form for the combined result. The entered values are not passed on here; the caller reads
 * them through the field accessors.
 */
#include "widgets/finance/invoice_contact_dialog.h"

#include <QVBoxLayout>

#include "util/tax_number_validators.h"
#include "widgets/app_form.h"
#include "widgets/app_form_field.h"
#include "widgets/app_new_button.h"
#include "widgets/app_secondary_button.h"

namespace {

// The object name is a plain Latin-1 literal, while the label may hold Turkish letters and so
// comes as a QString.
AppFormField* recipientField(QVBoxLayout* form, const QString& label, const char* name,
                           FieldValidator validator) {
    AppFormFieldOptions options;
    options.validator = std::move(validator);
    auto* field = new AppFormField(nullptr, label, options);
    field->setObjectName(QString::fromLatin1(name));
    form->addWidget(field);
    return field;
}

}  // namespace

InvoiceContactDialog::InvoiceContactDialog(QWidget* parent)
    : AdminDialog(QStringLiteral("Müşteri Ekle"), 440, false, parent) {
    setObjectName(QStringLiteral("invoiceContactDialog"));
    m_form = new AppForm;
    auto* fields = new QVBoxLayout(m_form);
    fields->setContentsMargins(0, 0, 0, 0);
    m_name = recipientField(fields, QStringLiteral("Ad / Ünvan"), "contactNameField",
                          requiredValidator);
    m_taxNumber = recipientField(fields, QStringLiteral("Vergi No (VKN/T.C. Kimlik No)"),
                               "contactTaxNumberField",
                               [](const QString& text) { return vknOrTcknValidator(text); });
    m_iban = recipientField(fields, QStringLiteral("IBAN"), "contactIbanField",
                          [](const QString& text) { return ibanValidator(text); });
    // This validator gives no error for whatever is typed, so the e-mail does not hold back
    // saving.
    m_email = recipientField(fields, QStringLiteral("E-posta"), "contactEmailField",
                           [](const QString&) { return std::optional<QString>(); });
    content()->addWidget(m_form);

    auto* cancel =
        new AppSecondaryButton(QStringLiteral("İptal"), std::nullopt, [this] { dismiss(false); });
    cancel->setObjectName(QStringLiteral("contactCancelButton"));
    actions()->addWidget(cancel);
    auto* save = new AppNewButton([this] { this->save(); }, QStringLiteral("Kaydet"));
    save->setObjectName(QStringLiteral("contactSaveButton"));
    actions()->addWidget(save);
}

void InvoiceContactDialog::save() {
    // When validation fails the dialog stays open with its contents, and the user can correct them
    // and press save again.
    if (m_form->validate()) {
        dismiss(true);
    }
}
