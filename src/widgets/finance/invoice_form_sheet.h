#pragma once

#include <QCoroTask>
#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "models/finance/invoice.h"
#include "models/finance/invoice_contact.h"
#include "widgets/overlay_dialog.h"

class AppDropdownField;
class AppFormField;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;
class SheetPanel;

// "Yeni Fatura": a bottom sheet with the recipient, date, description,
// currency, optional number and the lines of a new invoice. "Kaydet" builds
// the invoice and hands it to the save action; the sheet closes with true
// once that gives a record back.
class InvoiceFormSheet : public OverlayDialog {
    Q_OBJECT

public:
    using Save = std::function<QCoro::Task<std::optional<Invoice>>(Invoice)>;

    struct ItemRow {
        QWidget* row;
        AppFormField* product;
        AppFormField* quantity;
        AppFormField* unitPrice;
        AppFormField* vatRate;
        QAbstractButton* remove;
    };

    InvoiceFormSheet(std::vector<InvoiceContact> contacts, Save save, QWidget* parent = nullptr);

    // A number field's value: `fallback` when blank, the text read with a
    // point or a comma before the decimals, or none when it does not read.
    static std::optional<double> readNumber(const QString& text, double fallback);

    const QList<ItemRow>& rows() const { return m_rows; }
    AppDropdownField* contactField() const { return m_contact; }
    AppDropdownField* currencyField() const { return m_currency; }
    AppFormField* descriptionField() const { return m_description; }
    AppFormField* numberField() const { return m_number; }
    QDate invoiceDate() const { return m_date; }
    void setInvoiceDate(QDate date);

    void addItemRow();
    void removeItemRow(QWidget* row);
    QCoro::Task<> submit();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<> pickDate();
    void refreshRemoveButtons();
    void placeSheet();

    std::vector<InvoiceContact> m_contacts;
    Save m_save;
    SheetPanel* m_sheet;
    AppDropdownField* m_contact;
    AppDropdownField* m_currency;
    AppFormField* m_description;
    AppFormField* m_number;
    QPushButton* m_dateButton;
    QVBoxLayout* m_rowsLayout;
    QList<ItemRow> m_rows;
    QDate m_date;
};
