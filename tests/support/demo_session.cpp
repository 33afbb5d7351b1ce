#include "support/demo_session.h"

#include <QWidget>

#include "peers/dev_seed.h"
#include "platform/secure_store.h"
#include "support/run_coroutine.h"
#include "widgets/app_loader.h"
#include "widgets/orbit_loader.h"

std::optional<Json> demoAccountClaims(const std::string& username) {
    for (const Json& account : DevSeed::loadAccounts(DevSeed::folder())) {
        if (account["claims"].value("preferred_username", "") == username) {
            return account["claims"];
        }
    }
    return std::nullopt;
}

void storeSessionTokens(SecureStore& store, const TestIdentityServer::TokenSet& tokens) {
    runCoroutine(store.write(u"access_token"_qs, QString::fromStdString(tokens.accessToken)));
    runCoroutine(store.write(u"refresh_token"_qs, QString::fromStdString(tokens.refreshToken)));
    runCoroutine(store.write(u"id_token"_qs, QString::fromStdString(tokens.idToken)));
}

namespace {

void demoSessionCollectScreens(const QList<MenuItem>& items, QStringList& keys) {
    for (const MenuItem& item : items) {
        if (item.screen) {
            keys.append(*item.screen);
        }
        demoSessionCollectScreens(item.children, keys);
    }
}

}  // namespace

QStringList menuScreenKeys(const QList<MenuItem>& items) {
    QStringList keys;
    demoSessionCollectScreens(items, keys);
    return keys;
}

bool screenShowsALoader(const QWidget* screen) {
    if (!screen) {
        return true;
    }
    for (QWidget* child : screen->findChildren<QWidget*>()) {
        if ((qobject_cast<AppLoader*>(child) || qobject_cast<OrbitLoader*>(child)) &&
            child->isVisible()) {
            return true;
        }
    }
    return false;
}
