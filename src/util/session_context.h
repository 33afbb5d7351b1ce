// What the HTTP client, the record defaults and the role checks need of the
// signed-in session. The session service implements it and is registered under
// this type as well; tests register a fake.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

#include "util/user_permissions.h"

class SessionContext {
public:
    virtual ~SessionContext() = default;

    // The stored access token; empty when there is none.
    virtual QCoro::Task<QString> accessToken() = 0;
    // The selected corporation's id; nothing when none is selected.
    virtual std::optional<QString> selectedCorporationId() const = 0;
    // The selected business's id; nothing when none is selected or it has no id.
    virtual std::optional<QString> selectedBusinessId() const = 0;
    // The signed-in user's username; nothing when nobody is signed in.
    virtual std::optional<QString> currentUsername() const = 0;
    // The current permission value (the empty value when signed out).
    virtual const UserPermissions& permissions() const = 0;
};

// The registered session's selected business and corporation; nothing without
// a session or a selection.
std::optional<QString> sessionBusinessId();
std::optional<QString> sessionCorporationId();
