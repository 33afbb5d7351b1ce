/*
 * Keeps the loaded customer list in step with the service's writes. Each write awaits the service
 * first and touches the list only when a record comes back, so an error raised by the service
 * reaches the caller with the list unchanged.
 */
#include "controllers/sales/customer_controller.h"

#include "controllers/sales/sales_list.h"
#include "util/registry.h"
#include "util/session_context.h"

CustomerController::CustomerController()
    : CustomerController(Registry::global().find<CustomerService>()) {}

CustomerController::CustomerController(CustomerService& service)
    : RecordController(service, QStringLiteral("Müşteri listesi yüklenemedi.")) {}

RequestGrid CustomerController::listRequest() const {
    return salesListRequest("name", 1);
}

QCoro::Task<std::optional<Customer>> CustomerController::saveRecord(Customer customer) {
    const SessionContext* session = salesSession();
    customer.passive = false;
    customer.corporationId = session ? session->selectedCorporationId() : std::nullopt;
    customer.businessId = session ? session->selectedBusinessId() : std::nullopt;
    // Taken before the await: if the scope changes while the post runs, the ticket is no longer
    // current and the customer is returned but not added to the list now shown.
    const ScopeTicket ticket = scopeTicket();
    std::optional<Customer> saved = co_await service().post(std::move(customer));
    if (saved && ticket.stillCurrent()) {
        records.append(*saved);
    }
    co_return saved;
}

QCoro::Task<std::optional<Customer>> CustomerController::updateRecord(Customer customer) {
    customer.passive = false;
    std::optional<Customer> saved = co_await service().put(std::move(customer));
    if (saved) {
        const auto& listed = records.items();
        // Matches by id, and a saved customer that is not among the loaded rows is not added.
        for (size_t i = 0; i < listed.size(); ++i) {
            if (listed[i].id == saved->id) {
                records.replaceAt(i, *saved);
                break;
            }
        }
    }
    co_return saved;
}

QCoro::Task<std::optional<Customer>> CustomerController::deleteRecord(QString id) {
    std::optional<Customer> deleted = co_await service().deleteById(id);
    if (deleted) {
        records.removeIf([&id](const Customer& customer) { return customer.id == id; });
    }
    co_return deleted;
}
