/*
 * Both checks go through one lookup of the globally registered SessionContext, which must be in
 * place before either is called.
 */
#include "util/business_role_authz.h"

#include <algorithm>

#include "util/registry.h"
#include "util/session_context.h"

namespace {

const UserPermissions& currentPermissions() {
    return Registry::global().find<SessionContext>().permissions();
}

}  // namespace

bool BusinessRoleAuthz::hasRole(const QString& module, const QString& businessId,
                                const QStringList& roles) {
    const UserPermissions& permissions = currentPermissions();
    if (permissions.isGlobalAdmin()) {
        return true;
    }
    // Tested after the administrator check, so an administrator passes even without a business;
    // others stop here before a role is looked up.
    if (businessId.isEmpty()) {
        return false;
    }
    return std::any_of(roles.begin(), roles.end(), [&](const QString& role) {
        return permissions.hasRoleInModule(businessId, module, role);
    });
}

bool BusinessRoleAuthz::isGlobalAdmin() {
    return currentPermissions().isGlobalAdmin();
}
