#pragma once

#include "models/finance/business_revenue_hour.h"
#include "services/core/entity_service.h"

// The revenue hours of businesses, kept in the box and journal of the business
// selected when a call runs (not the hour's own business).
class BusinessRevenueHourService : public EntityService<BusinessRevenueHour> {
public:
    BusinessRevenueHourService()
        : EntityService({.path = QStringLiteral("/business-revenue-hour"),
                         .boxName = QStringLiteral("business_revenue_hours"),
                         .scope = BoxScope::Business,
                         .entityType = QStringLiteral("BusinessRevenueHour")}) {}
};
