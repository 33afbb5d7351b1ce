#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "controllers/core/record_controller.h"
#include "models/finance/invoice.h"
#include "services/finance/invoice_service.h"

class QWidget;

// The selected business's 20 newest invoices, shared by every page that shows
// them, and the e-Archive draft request.
class InvoiceController : public RecordController<Invoice> {
public:
    // Finds the service in the registry.
    InvoiceController();
    explicit InvoiceController(InvoiceService& service);

    const RxList<Invoice>& invoices() const { return records; }
    // One flag for every invoice: an e-Archive request runs.
    Rx<bool> isSyncing{false};

    // Created for the session's corporation and business; the list is left
    // as it is. ApiException for a refusal.
    QCoro::Task<std::optional<Invoice>> saveRecord(Invoice invoice) override;
    // The same, a failure shown over `context` while it is still there and
    // answered with none.
    QCoro::Task<std::optional<Invoice>> saveRecord(QWidget* context, Invoice invoice);
    // The server's answer replaces the listed invoice of that id (none is
    // added); the outcome is shown over `context` while it is still there.
    QCoro::Task<> syncToGibPortal(QWidget* context, QString id);

    RequestGrid listRequest() const override;

private:
    InvoiceService& m_invoices;
};

// Whether the signed-in user may create invoices and recipients for the
// selected business.
bool canEditInvoices();

// The filters of the finance lists: not passive, of the selected business
// (the empty id when none is selected).
std::vector<FilterParam> selectedBusinessFilters();
