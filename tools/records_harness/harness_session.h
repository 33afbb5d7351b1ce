/*
 * Answers three session interfaces from one object, so the views of the account agree. The public
 * fields are filled in by the program after construction, and the overrides read them on each
 * call. The observed lists and the selection go out as references, which stay usable just as long
 * as this object lives.
 */
#pragma once

#include <QCoroTask>

#include "services/core/session_corporations.h"
#include "util/session_context.h"
#include "util/session_scope.h"

// The signed-in session of the harness: one user, the selected corporation
// and business fixed at start, every permission.
class HarnessSession : public SessionContext, public SessionScope, public SessionCorporations {
public:
    RxList<Corporation> corporations;
    RxList<Business> businesses;
    Rx<std::optional<QString>> selectedCorporation;
    std::optional<QString> businessId;

    QCoro::Task<QString> accessToken() override;
    std::optional<QString> selectedCorporationId() const override { return selectedCorporation(); }
    std::optional<QString> selectedBusinessId() const override { return businessId; }
    std::optional<QString> currentUsername() const override { return QStringLiteral("admin"); }
    const UserPermissions& permissions() const override { return m_permissions; }

    std::optional<QString> currentUserId() const override { return QStringLiteral("harness"); }
    QStringList businessIds() const override {
        // With no business set the list is empty, rather than holding one empty id.
        return businessId ? QStringList{*businessId} : QStringList{};
    }

    const RxList<Corporation>& observedCorporations() const override { return corporations; }
    const Rx<std::optional<QString>>& observedSelectedCorporationId() const override {
        return selectedCorporation;
    }
    const RxList<Business>& observedBusinesses() const override { return businesses; }

private:
    UserPermissions m_permissions = UserPermissions::fromClaims({}, {QStringLiteral("admin")});
};
