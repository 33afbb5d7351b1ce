#pragma once

#include <QCoroTask>
#include <QString>

#include "models/finance/invoice.h"
#include "services/finance/whole_box_entity_service.h"

// The selected business's sales invoices, in its encrypted box and journal.
// Creates wait for the request's own limit and are journaled (under the
// invoice's own id) on any failure but a server's refusal; nothing comes late.
// Without the server the list is the whole box. Invoices are only listed and
// created.
class InvoiceService : public WholeBoxEntityService<Invoice> {
public:
    InvoiceService();

    // Has the server create the invoice's draft on the e-Archive portal; its
    // answer replaces the boxed copy. ApiException for another status than
    // 200; other failures pass on. Nothing is journaled.
    QCoro::Task<Invoice> syncToGibPortal(QString id);

private:
    using EntityService<Invoice>::put;
    using EntityService<Invoice>::getById;
    using EntityService<Invoice>::deleteById;
};
