#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "controllers/core/record_controller.h"
#include "models/sales/sale.h"
#include "models/sales/scanned_product.h"
#include "services/sales/sale_service.h"

class QWidget;

// The state of the sales screens: the selected business's 200 newest active
// sales, and the point of sale's draft saving, completion and product lookup.
// The calls that take a screen show their own failures over it while it is
// still there and answer none (false) instead of raising.
class SaleController : public RecordController<Sale> {
public:
    // Finds the service in the registry.
    SaleController();
    explicit SaleController(SaleService& service);

    Rx<bool> isScanning{false};
    Rx<bool> isCompleting{false};

    SaleService& saleService() const { return m_sales; }
    const RxList<Sale>& sales() const { return records; }

    // Saved for the session's corporation and business (none when none is
    // selected), whatever it held; the listed entry of that id is replaced in
    // place, a new sale goes first. A save journaled offline counts as saved.
    QCoro::Task<std::optional<Sale>> saveRecord(Sale sale) override;
    QCoro::Task<std::optional<Sale>> saveRecord(QWidget* context, Sale sale);
    // The server's completed sale, listed in place of the draft.
    QCoro::Task<std::optional<Sale>> complete(QWidget* context, QString id);
    // The product found for the code; none, with a message, when there is none.
    QCoro::Task<std::optional<ScannedProduct>> scan(QWidget* context, QString code);
    // Whether the sale was deleted or its delete journaled; only then does it
    // leave the list.
    QCoro::Task<std::optional<Sale>> deleteRecord(QString id) override;
    QCoro::Task<bool> deleteRecord(QWidget* context, QString id);

    RequestGrid listRequest() const override;

private:
    // Replaces the listed sale of that id, or puts the sale first.
    void list(const Sale& sale);

    SaleService& m_sales;
};
