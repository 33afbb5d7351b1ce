// What the suites and the UI bench that start the whole program against the
// demo world share: an account of its identity provider, a session stored as
// a sign-in stores it, the screens its menu offers and whether one still loads.
#pragma once

#include <QList>
#include <QStringList>

#include <optional>
#include <string>

#include "config/menu_item.h"
#include "peers/test_identity_server.h"
#include "util/json.h"

class QWidget;
class SecureStore;

// The claims of the demo seed's account `username`; nothing when it has none.
std::optional<Json> demoAccountClaims(const std::string& username);

// The tokens where a stored session is read from at start.
void storeSessionTokens(SecureStore& store, const TestIdentityServer::TokenSet& tokens);

// The screen keys of a menu's entries, in menu order.
QStringList menuScreenKeys(const QList<MenuItem>& items);

// Whether a loader shows on `screen` (or there is no screen yet). One scrolled
// out of view does not count: a list's row that says more pages come when the
// list is scrolled to its end stays as long as there are more.
bool screenShowsALoader(const QWidget* screen);
