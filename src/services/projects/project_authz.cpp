/*
 * Decides whether the session may edit or delete projects by asking for its ProjectManager roles
 * in a business.
 */
#include "services/projects/project_authz.h"

#include "config/app_modules.h"
#include "util/business_role_authz.h"

namespace {

// A missing business id is passed on as empty text, not refused here.
bool projectRole(const std::optional<QString>& businessId, const QStringList& roles) {
    return BusinessRoleAuthz::hasRole(AppModules::kProjectManager, businessId.value_or(QString()),
                                      roles);
}

}  // namespace

bool ProjectAuthz::canEdit(const std::optional<QString>& businessId) {
    return projectRole(businessId, {QStringLiteral("Admin"), QStringLiteral("Editor")});
}

// Stricter than canEdit: an Editor gets false.
bool ProjectAuthz::canDelete(const std::optional<QString>& businessId) {
    return projectRole(businessId, {QStringLiteral("Admin")});
}
