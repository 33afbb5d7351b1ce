#pragma once

#include <QCoroTask>

#include <optional>

#include "controllers/core/record_controller.h"
#include "models/finance/invoice_contact.h"
#include "services/finance/invoice_contact_service.h"

class QWidget;

// The selected business's invoice recipients by name (at most 200), shared
// by the recipients page and the invoice form.
class InvoiceContactController : public RecordController<InvoiceContact> {
public:
    // Finds the service in the registry.
    InvoiceContactController();
    explicit InvoiceContactController(InvoiceContactService& service);

    const RxList<InvoiceContact>& contacts() const { return records; }

    QCoro::Task<> loadContacts(QWidget* context) { co_await grid(context); }
    // Saved for the session's corporation and business, then the list is
    // reloaded while `context` is still there. A failure is shown over it and
    // answered with none.
    QCoro::Task<std::optional<InvoiceContact>> addContact(QWidget* context, InvoiceContact contact);

    RequestGrid listRequest() const override;

private:
    InvoiceContactService& m_contacts;
};
