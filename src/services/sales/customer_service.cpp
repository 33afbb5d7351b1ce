/*
 * Customers run wholly on the base service, steered by this descriptor; their offline grid rules
 * are shared with orders and sales.
 */
#include "services/sales/customer_service.h"

#include "services/sales/sales_offline_grid.h"

CustomerService::CustomerService()
    : EntityService({.path = QStringLiteral("/customer"),
                     .boxName = QStringLiteral("customers"),
                     .entityType = QStringLiteral("Customer"),
                     .offlineGrid = kSalesOfflineGrid,
                     .deletePlan = DeletePlanName::IdOnly}) {}
