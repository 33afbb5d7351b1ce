/*
 * Passes both calls on to the AuthService it refers to, which must outlive it.
 */
#include "controllers/admin/auth_user_admin_session.h"

#include "services/core/auth_service.h"

std::optional<User> AuthUserAdminSession::signedInUser() const {
    return m_auth.user.get();
}

QCoro::Task<bool> AuthUserAdminSession::refreshSession() {
    const bool refreshed = co_await m_auth.refreshToken();
    co_return refreshed;
}
