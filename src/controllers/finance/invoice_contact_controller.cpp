/*
 * Lists the recipients of the selected business and adds new ones. addContact stamps the session's
 * ids on the contact, posts it, and then loads the list again so that the new entry appears in the
 * server's order.
 */
#include "controllers/finance/invoice_contact_controller.h"

#include <QPointer>
#include <QWidget>

#include <exception>

#include "controllers/finance/invoice_controller.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/snack_bars.h"

InvoiceContactController::InvoiceContactController()
    : InvoiceContactController(Registry::global().find<InvoiceContactService>()) {}

InvoiceContactController::InvoiceContactController(InvoiceContactService& service)
    : RecordController(service, QStringLiteral("Müşteri listesi yüklenirken bir sorun oluştu.")),
      m_contacts(service) {}

RequestGrid InvoiceContactController::listRequest() const {
    return {.filters = selectedBusinessFilters(),
            .page = 0,
            .pageSize = 200,
            .sortField = "name",
            .sortOrder = 1};
}

QCoro::Task<std::optional<InvoiceContact>> InvoiceContactController::addContact(
    QWidget* context, InvoiceContact contact) {
    // Both the post and the reload suspend, and the widget may be gone by the time the post
    // returns, so it is tested again before each use.
    QPointer<QWidget> shownOver(context);
    const auto* session = Registry::global().tryFind<SessionContext>();
    // The caller's ids are replaced even when there is no session; both are then left empty.
    contact.businessId = session ? session->selectedBusinessId() : std::nullopt;
    contact.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    std::optional<InvoiceContact> saved;
    try {
        saved = co_await m_contacts.postContact(std::move(contact));
    } catch (...) {
        if (shownOver) {
            showApiError(shownOver, std::current_exception(), QStringLiteral("Müşteri eklenemedi."));
        }
        co_return std::nullopt;
    }
    // An empty answer from the post skips the reload and is returned as it is, with no message.
    if (saved && shownOver) {
        QWidget* reloadOver = shownOver;
        co_await loadContacts(reloadOver);
    }
    co_return saved;
}
