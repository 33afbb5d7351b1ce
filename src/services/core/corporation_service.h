#pragma once

#include "models/core/corporation.h"
#include "services/core/entity_service.h"

// The user's corporations, kept in the user's "corporations" box.
class CorporationService : public EntityService<Corporation> {
public:
    CorporationService()
        : EntityService({.path = QStringLiteral("/corporation"),
                         .boxName = QStringLiteral("corporations"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("Corporation")}) {}
};
