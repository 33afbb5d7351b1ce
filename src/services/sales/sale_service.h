#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "models/sales/sale.h"
#include "models/sales/scanned_product.h"
#include "services/core/entity_service.h"

// The business's sales, kept in its encrypted "sales" box and journaled as
// "Sale" while the server cannot be reached. Every save, first or later, is a
// create carrying the sale's id; there is no update and no single-record read.
// Completion and the product lookup need the server.
class SaleService : public EntityService<Sale> {
public:
    SaleService();

    // POST without a body to complete the draft on the server; the server's
    // sale replaces the draft in the box. ApiException for another status
    // than 200; failures on the way (no answer, an unreadable body) pass on,
    // and nothing is journaled.
    QCoro::Task<Sale> complete(QString id);
    // The product the server finds for a scanned, typed or picked code; none
    // for a 404. ApiException for another status; failures pass on.
    QCoro::Task<std::optional<ScannedProduct>> scan(QString code);

private:
    using EntityService<Sale>::put;
    using EntityService<Sale>::getById;
};
