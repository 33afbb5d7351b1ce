/*
 * Sets up the invoices' path, box and write rules, and runs one server action on a single invoice
 * through the base's postRecordAction.
 */
#include "services/finance/invoice_service.h"

InvoiceService::InvoiceService()
    : WholeBoxEntityService({.path = QStringLiteral("/invoice"),
                            .boxName = QStringLiteral("invoices"),
                            .scope = BoxScope::Business,
                            .entityType = QStringLiteral("Invoice"),
                            .writeWait = WriteWait::Request,
                            .reconcilesLateWrites = false}) {}

// The id is taken by value, so the coroutine doesn't depend on the caller's string while it waits.
QCoro::Task<Invoice> InvoiceService::syncToGibPortal(QString id) {
    QString action = QStringLiteral("sync-to-gib-portal");
    Invoice synced = co_await postRecordAction(std::move(id), std::move(action));
    co_return synced;
}
