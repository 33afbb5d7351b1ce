/*
 * Looks up seeded accounts, stores tokens, and inspects menus and screens for tests of the whole
 * program. The storage helper blocks on each write through runCoroutine, so the tokens are in
 * place when it returns.
 */
#include "support/demo_session.h"

#include <QWidget>

#include "peers/dev_seed.h"
#include "platform/secure_store.h"
#include "support/run_coroutine.h"
#include "widgets/app_loader.h"
#include "widgets/orbit_loader.h"

std::optional<Json> demoAccountClaims(const std::string& username) {
    for (const Json& account : DevSeed::loadAccounts(DevSeed::folder())) {
        // An account without the claim compares as "", so it is passed over instead of throwing.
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

// Whether any part of `widget` lies inside its window and every widget around it.
bool partlyInView(const QWidget* widget) {
    if (!widget->isVisible()) {
        return false;
    }
    const QWidget* window = widget->window();
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Clips the widget's rectangle by each ancestor up to the window, all in window coordinates. A
    // loader at y 500 inside a viewport 400 high ends up empty, hence out of view.
    for (const QWidget* around = widget->parentWidget(); around && !shown.isEmpty();
         around = around->isWindow() ? nullptr : around->parentWidget()) {
        shown &= QRect(around->mapTo(window, QPoint(0, 0)), around->size());
    }
    return !shown.isEmpty();
}

// Depth first: an entry's own key comes before those of its children, and entries without a screen
// add only their children's.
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
    // A screen not made yet counts as loading, so a waiting caller keeps waiting.
    if (!screen) {
        return true;
    }
    for (QWidget* child : screen->findChildren<QWidget*>()) {
        if ((qobject_cast<AppLoader*>(child) || qobject_cast<OrbitLoader*>(child)) &&
            partlyInView(child)) {
            return true;
        }
    }
    return false;
}
