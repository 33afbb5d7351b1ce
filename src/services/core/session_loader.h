// Opening the session from the identity and access tokens, in this order: the
// user and their boxes, the application server the token names (a change of
// server wipes the local copy of every tenant first), roles, group paths and
// permissions, then the corporations and businesses with their boxes and the
// selection rules. It fills the session service's observable fields; failures
// are thrown to the service, which signs the session out of its fields.
#pragma once

#include <QCoroTask>
#include <QString>

#include "models/core/user.h"
#include "platform/preferences.h"

class AuthService;

class SessionLoader {
public:
    SessionLoader(AuthService& session, Preferences& preferences, QString defaultServerUrl);

    QCoro::Task<> open(QString idToken, QString accessToken);

private:
    QString serverUrlFor(const User& signedIn) const;
    QCoro::Task<> applyServerUrl(User signedIn);
    void applyClaims(const Json& access);
    QCoro::Task<> loadCorporations();
    QCoro::Task<> loadBusinesses();

    AuthService& m_session;
    Preferences& m_preferences;
    QString m_defaultServerUrl;
};
