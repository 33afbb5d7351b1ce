#pragma once

#include "models/sales/customer.h"
#include "services/core/entity_service.h"

// The business's customers, kept in its encrypted "customers" box and
// journaled as "Customer" while the server cannot be reached. There is no
// single-record read; a delete the server accepts answers a customer holding
// only the id.
class CustomerService : public EntityService<Customer> {
public:
    CustomerService();

private:
    using EntityService<Customer>::getById;
};
