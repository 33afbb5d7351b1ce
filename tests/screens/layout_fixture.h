// A signed-in session for the main layout's tests: the real session service
// over an in-memory secure store and real preferences, registered as the
// program registers it, its state set the way sign-in leaves it, a notification server for the layout's socket, the
// animation clock in the test's hand and the sounds counted.
#pragma once

#include <QTemporaryDir>

#include "config/app_config.h"
#include "config/app_modules.h"
#include "models/core/business.h"
#include "models/core/corporation.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/core/scoped_auth_registration.h"
#include "support/test_notification_server.h"
#include "widgets/component_test_fixture.h"

// One business role "/BUSINESS_<id>/<module>/<role>".
inline QString layoutRole(const QString& business, const QString& module,
                          const QString& role = QStringLiteral("Viewer")) {
    return u"/BUSINESS_"_qs + business + u'/' + module + u'/' + role;
}

inline Corporation layoutCorporation(const QString& id, std::optional<QString> name,
                                     QStringList switchedOff = {}) {
    Corporation corporation;
    corporation.id = id;
    corporation.name = std::move(name);
    corporation.disabledScreens = std::move(switchedOff);
    return corporation;
}

inline Business layoutBusiness(const QString& id, const QString& corporationId,
                               std::optional<QString> name) {
    Business business;
    business.id = id;
    business.corporationId = corporationId;
    business.name = std::move(name);
    return business;
}

class LayoutTest : public ComponentTest {
protected:
    void SetUp() override {
        ComponentTest::SetUp();
        m_previousBaseUrl = AppConfig::baseUrl();
        AppConfig::setBaseUrl(notifications.baseUrl());
    }
    void TearDown() override {
        AppConfig::setBaseUrl(m_previousBaseUrl);
        ComponentTest::TearDown();
    }

    // The permission state of a user with these group paths; "admin" among
    // the roles makes an administrator.
    void signIn(const QStringList& groups, const QStringList& roles = {}) {
        session.groups.set(std::vector<QString>(groups.begin(), groups.end()));
        session.roles.set(std::vector<QString>(roles.begin(), roles.end()));
        session.permissions.set(UserPermissions::fromClaims(groups, roles));
        session.isAdmin.set(session.permissions().isGlobalAdmin());
        session.isLoggedIn.set(true);
    }

    // The session's lists, with nothing selected.
    void setLists(std::vector<Corporation> corporations, std::vector<Business> businesses) {
        session.corporations.set(std::move(corporations));
        session.businesses.set(std::move(businesses));
    }

    // Selects as sign-in does: the corporation, then its first business.
    void select(const Corporation& corporation) { session.selectCorporation(corporation); }

    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath(u"prefs.ini"_qs)};
    MemorySecureStore secureStore;
    AuthService session{secureStore, preferences};
    ScopedAuthRegistration sessionRegistration{session};
    TestNotificationServer notifications;
    ScreenFactories factories;

private:
    QString m_previousBaseUrl;
};
