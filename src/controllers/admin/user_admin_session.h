#pragma once

#include <QCoroTask>

#include <optional>

#include "models/core/user.h"

// What user administration needs of the session: who is signed in, and a
// token refresh so that a change of one's own roles takes effect at once.
// The session service is adapted to it; tests give a fake.
class UserAdminSession {
public:
    virtual ~UserAdminSession() = default;
    virtual std::optional<User> signedInUser() const = 0;
    virtual QCoro::Task<bool> refreshSession() = 0;
};
