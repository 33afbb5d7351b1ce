#pragma once

#include "controllers/admin/user_admin_session.h"

class AuthService;

// The session service as user administration sees it.
class AuthUserAdminSession : public UserAdminSession {
public:
    explicit AuthUserAdminSession(AuthService& auth) : m_auth(auth) {}
    std::optional<User> signedInUser() const override;
    QCoro::Task<bool> refreshSession() override;

private:
    AuthService& m_auth;
};
