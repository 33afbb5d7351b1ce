#pragma once

#include "models/core/business.h"
#include "services/core/entity_service.h"

// The user's businesses, kept in the user's "businesses" box. A grid request
// that fails (rather than being answered with another status) writes its error
// to the console before the box answers.
class BusinessService : public EntityService<Business> {
public:
    BusinessService()
        : EntityService({.path = QStringLiteral("/business"),
                         .boxName = QStringLiteral("businesses"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("Business")}) {}

protected:
    void gridRequestFailed(const QString& error) override;
};
