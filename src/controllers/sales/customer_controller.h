#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "controllers/core/record_controller.h"
#include "models/sales/customer.h"
#include "services/sales/customer_service.h"

class QWidget;

// The customers of the selected business, shared by every sales screen that
// shows or picks a customer: the first 200 active ones by name. The writes
// keep the list in step and raise what the service raises.
class CustomerController : public RecordController<Customer> {
public:
    // Finds the service in the registry.
    CustomerController();
    explicit CustomerController(CustomerService& service);

    const RxList<Customer>& customers() const { return records; }

    // Saved as an active customer of the session's corporation and business
    // (none when none is selected), whatever it held; appended to the list.
    QCoro::Task<std::optional<Customer>> saveRecord(Customer customer) override;
    // Saved as active; replaces the listed customer with that id.
    QCoro::Task<std::optional<Customer>> updateRecord(Customer customer) override;
    // Drops the customer from the list when the delete was sent or journaled.
    QCoro::Task<std::optional<Customer>> deleteRecord(QString id) override;

    RequestGrid listRequest() const override;
};
