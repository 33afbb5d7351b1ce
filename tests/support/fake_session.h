/*
 * Backs each SessionContext getter with a public field, so an assignment in a test shows at the
 * next call, with no signal sent.
 */
#pragma once

#include "util/session_context.h"

// A session whose token, selection, user and permissions a test sets directly.
class FakeSession : public SessionContext {
public:
    QString token;
    std::optional<QString> corporationId;
    std::optional<QString> businessId;
    std::optional<QString> username;
    // permissions() returns a reference to this field, so a held reference sees later changes.
    UserPermissions currentPermissions;

    QCoro::Task<QString> accessToken() override;
    std::optional<QString> selectedCorporationId() const override { return corporationId; }
    std::optional<QString> selectedBusinessId() const override { return businessId; }
    std::optional<QString> currentUsername() const override { return username; }
    const UserPermissions& permissions() const override { return currentPermissions; }
};
