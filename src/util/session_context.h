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

// A session that asks about one business, that may not be the selected one:
// everything the session's, but that business as the selected one, so a
// request's businessId header names the business whose data it asks for.
class SessionForBusiness : public SessionContext {
public:
    SessionForBusiness(SessionContext& session, QString businessId)
        : m_session(session), m_businessId(std::move(businessId)) {}

    QCoro::Task<QString> accessToken() override { return m_session.accessToken(); }
    std::optional<QString> selectedCorporationId() const override {
        return m_session.selectedCorporationId();
    }
    std::optional<QString> selectedBusinessId() const override { return m_businessId; }
    std::optional<QString> currentUsername() const override { return m_session.currentUsername(); }
    const UserPermissions& permissions() const override { return m_session.permissions(); }

private:
    SessionContext& m_session;
    QString m_businessId;
};

// The registered session's selected business and corporation; nothing without
// a session or a selection.
std::optional<QString> sessionBusinessId();
std::optional<QString> sessionCorporationId();
