// What the main menu's entries are gated on, evaluated against the session
// of the moment. The main layout fills it from the session; each entry of
// the menu table combines these terms.
#pragma once

#include <QString>

#include <functional>

struct MenuGates {
    bool admin = false;                // A
    bool corporationSelected = false;  // C
    bool businessSelected = false;     // B
    bool insuranceCanEdit = false;     // E
    bool notificationSender = false;   // N: may use the notification console
    // K(key): the selected corporation has not switched the screen off.
    std::function<bool(const QString& key)> screenEnabled;
    // M(module): the user may open the module in the selected business.
    std::function<bool(const QString& module)> moduleAccess;

    bool screenOn(const QString& key) const { return !screenEnabled || screenEnabled(key); }
    bool module(const QString& module) const { return moduleAccess && moduleAccess(module); }
    // A or M(module).
    bool adminOr(const QString& module) const { return admin || this->module(module); }
    // P: at least one pivot category may be opened.
    bool pivotAccessible() const;
    // Any: A, or M of at least one module.
    bool anyModule() const;
};
