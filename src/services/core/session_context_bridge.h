// The session service keeps its selected corporation and its permission value
// in observable fields named like two calls of SessionContext. This layer
// answers those two calls through differently named hooks, so the fields can
// keep their names and still serve the HTTP client and the role checks.
#pragma once

#include "util/session_context.h"

class SessionContextBridge : public SessionContext {
public:
    std::optional<QString> selectedCorporationId() const final { return contextCorporationId(); }
    const UserPermissions& permissions() const final { return contextPermissions(); }

protected:
    virtual std::optional<QString> contextCorporationId() const = 0;
    virtual const UserPermissions& contextPermissions() const = 0;
};
