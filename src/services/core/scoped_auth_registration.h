// A session service that the test or tool owns, found for a scope under the
// same names AuthService::registerIn gives the program's: its own type,
// SessionContext, SessionScope and SessionCorporations (so the role checks and
// the pages that look the session up find it). Restores what was there.
#pragma once

#include "services/core/auth_service.h"
#include "util/registry.h"

class ScopedAuthRegistration {
public:
    explicit ScopedAuthRegistration(AuthService& session, Registry& registry = Registry::global())
        : m_service(session, registry)
        , m_context(session, registry)
        , m_scope(session, registry)
        , m_corporations(session, registry) {}

private:
    Registry::ScopedOverride<AuthService> m_service;
    Registry::ScopedOverride<SessionContext> m_context;
    Registry::ScopedOverride<SessionScope> m_scope;
    Registry::ScopedOverride<SessionCorporations> m_corporations;
};
