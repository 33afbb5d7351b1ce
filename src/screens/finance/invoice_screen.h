#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "models/finance/invoice.h"
#include "services/finance/currency_service.h"

class BusinessController;
class InvoiceContactController;
class InvoiceController;
class QStackedWidget;
class QVBoxLayout;

// "Faturalar": the selected business's invoices with their e-Archive state
// and, for a foreign currency, the lira equivalent at today's selling rate;
// users with finance edit rights create invoices and ask for e-Archive
// drafts; everyone may save an invoice as a UBL-TR XML file.
class InvoiceScreen : public QWidget {
    Q_OBJECT

public:
    explicit InvoiceScreen(QWidget* parent = nullptr);

    QCoro::Task<> load();
    QCoro::Task<> handleCreate();
    QCoro::Task<> exportUblXml(Invoice invoice);

    // "≈ 5412.30 TRY", or none for a lira invoice, one without total, or a
    // currency without today's selling rate.
    static std::optional<QString> tlEquivalent(const Invoice& invoice, const TcmbRates& rates);
    // The file name offered for an invoice's document: its number (its id
    // without one) and ".xml" through ServerFileName ("fatura" when nothing
    // of it is left).
    static QString suggestedFileName(const Invoice& invoice);

    bool isExporting() const { return m_exporting; }

private:
    void rebuild();
    void setExporting(bool exporting);
    QWidget* invoiceCard(const Invoice& invoice, bool canEdit);

    InvoiceController& m_invoices;
    InvoiceContactController& m_contacts;
    CurrencyService m_currency;
    TcmbRates m_rates;
    bool m_loading = true;
    bool m_exporting = false;
    QStackedWidget* m_pages;
    QVBoxLayout* m_list;
};
