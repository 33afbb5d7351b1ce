/*
 * Narrows the entity service to listing and creating invoice recipients. Both public calls forward
 * to the base and return its result, while the private using lines take update, single read and
 * delete away from callers.
 */
#pragma once

#include <QCoroTask>

#include <optional>
#include <vector>

#include "models/finance/invoice_contact.h"
#include "services/finance/whole_box_entity_service.h"

// The selected business's invoice recipients, kept as invoices are (see
// InvoiceService) under their own names.
class InvoiceContactService : public WholeBoxEntityService<InvoiceContact> {
public:
    InvoiceContactService();

    QCoro::Task<std::vector<InvoiceContact>> gridContacts(RequestGrid grid) {
        std::vector<InvoiceContact> contacts = co_await EntityService::grid(std::move(grid));
        co_return contacts;
    }
    // An empty optional from the base is passed on as it is, so check the result before use.
    QCoro::Task<std::optional<InvoiceContact>> postContact(InvoiceContact contact) {
        std::optional<InvoiceContact> saved = co_await EntityService::post(std::move(contact));
        co_return saved;
    }

private:
    using EntityService<InvoiceContact>::put;
    using EntityService<InvoiceContact>::getById;
    using EntityService<InvoiceContact>::deleteById;
};
