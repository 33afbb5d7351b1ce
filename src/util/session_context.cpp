/*
 * Asks the registry for the session at each call instead of keeping a pointer, so a newly
 * registered session or selection counts.
 */
#include "util/session_context.h"

#include "util/registry.h"

std::optional<QString> sessionBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

std::optional<QString> sessionCorporationId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedCorporationId() : std::nullopt;
}
