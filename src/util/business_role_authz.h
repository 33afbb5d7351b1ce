#pragma once

#include <QString>
#include <QStringList>

// The one role test that every module's permission helper builds on. Each call
// reads the session's permission value of that moment.
class BusinessRoleAuthz {
public:
    // An administrator always passes; otherwise the user needs one of `roles` in
    // `module` of `businessId` (an empty id or role list never passes).
    static bool hasRole(const QString& module, const QString& businessId, const QStringList& roles);
    static bool isGlobalAdmin();
};
