/*
 * Lists the selected business's invoices, creates new ones and asks the server for e-Archive
 * drafts. The session is looked up at each call, so filters, edit rights and saved records follow
 * the business selected at that moment. The saveRecord that takes a widget wraps the one that does
 * not and turns its exceptions into a message. syncToGibPortal also writes the server's answer
 * back into the shared list.
 */
#include "controllers/finance/invoice_controller.h"

#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <exception>

#include "services/finance/finance_authz.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

namespace {

// Null while no session is registered; each caller then goes on with an absent or empty business
// id instead of failing.
const SessionContext* invoiceSession() {
    return Registry::global().tryFind<SessionContext>();
}

}  // namespace

bool canEditInvoices() {
    const SessionContext* session = invoiceSession();
    return FinanceAuthz::canEdit(session ? session->selectedBusinessId() : std::nullopt);
}

std::vector<FilterParam> selectedBusinessFilters() {
    const SessionContext* session = invoiceSession();
    const QString businessId = session ? session->selectedBusinessId().value_or(QString()) : QString();
    return {FilterParam::notPassive(),
            {"businessId", "equal", {Json(businessId.toStdString())}}};
}

InvoiceController::InvoiceController()
    : InvoiceController(Registry::global().find<InvoiceService>()) {}

InvoiceController::InvoiceController(InvoiceService& service)
    : RecordController(service, QStringLiteral("Faturalar yüklenirken bir sorun oluştu.")),
      m_invoices(service) {}

RequestGrid InvoiceController::listRequest() const {
    return {.filters = selectedBusinessFilters(),
            .page = 0,
            .pageSize = 20,
            .sortField = "createTime",
            .sortOrder = -1};
}

QCoro::Task<std::optional<Invoice>> InvoiceController::saveRecord(Invoice invoice) {
    const SessionContext* session = invoiceSession();
    // These fields are set here whatever the caller passed, so a new invoice is active and belongs
    // to the current selection.
    invoice.passive = false;
    invoice.businessId = session ? session->selectedBusinessId() : std::nullopt;
    invoice.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    std::optional<Invoice> saved = co_await m_invoices.post(std::move(invoice));
    co_return saved;
}

QCoro::Task<std::optional<Invoice>> InvoiceController::saveRecord(QWidget* context,
                                                                  Invoice invoice) {
    QPointer<QWidget> shownOver(context);
    // Stays empty when the save throws, so a caller sees the same result for a failure as for an
    // answer without an invoice.
    std::optional<Invoice> saved;
    try {
        saved = co_await saveRecord(std::move(invoice));
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("Fatura oluşturulamadı."));
        }
    }
    co_return saved;
}

QCoro::Task<> InvoiceController::syncToGibPortal(QWidget* context, QString id) {
    QPointer<QWidget> shownOver(context);
    isSyncing.set(true);
    try {
        // The service call consumes this copy, because id is still needed for the search after the
        // await.
        QString asked = id;
        const Invoice synced = co_await m_invoices.syncToGibPortal(std::move(asked));
        // Records of one id compare equal, so the list is stored whole to be
        // told of the new state.
        std::vector<Invoice> listed = records.items();
        // The search runs on the list as it is after the await, since a load may have changed it
        // meanwhile. If the invoice is no longer listed, the list is left alone but the success
        // message is still shown.
        const auto found = std::find_if(listed.begin(), listed.end(),
                                        [&id](const Invoice& invoice) { return invoice.id == id; });
        if (found != listed.end()) {
            *found = synced;
            records.replaceAll(std::move(listed));
        }
        if (shownOver) {
            showCustomSnackBar(
                shownOver,
                QStringLiteral("GİB e-Arşiv taslağı oluşturuldu. Onay için GİB portalına giriş yapın."));
        }
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(),
                         QStringLiteral("GİB e-Arşiv taslağı oluşturulamadı."));
        }
    }
    // The catch above swallows every exception, so success and failure both reach this line and
    // the flag does not stay set.
    isSyncing.set(false);
}
