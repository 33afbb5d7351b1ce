#pragma once

#include <QCoroTask>

#include "models/admin/keycloak_backfill_result.h"

// Asks the server to add the identity groups and roles that are missing for
// the businesses and corporations it holds. Holds no state; nothing is
// cached or journaled, since only the server can do it.
class KeycloakBackfillService {
public:
    // Each waits up to the identity repair's own time limit (five minutes).
    // ApiException for any status but 200; a failed request or an answer
    // that is not a result object is raised as it is.
    QCoro::Task<KeycloakBackfillResult> backfillCorporations() const;
    QCoro::Task<KeycloakBackfillResult> backfillBusinesses() const;
};
