/*
 * Turns token roles and group paths into permissions and answers access questions from them.
 * `fromClaims` fills the administrator flag, the corporation ids and a nested hash from business
 * to module to roles. The module and role checks let a global administrator through first and
 * otherwise look in that hash by way of `rolesOf`.
 */
#include "util/user_permissions.h"

namespace {

const QString kCorporationPrefix = QStringLiteral("CORP_");
const QString kBusinessPrefix = QStringLiteral("BUSINESS_");

}  // namespace

const UserPermissions& UserPermissions::empty() {
    static const UserPermissions none;
    return none;
}

UserPermissions UserPermissions::fromClaims(const QStringList& groups, const QStringList& roles) {
    UserPermissions permissions;
    for (const QString& role : roles) {
        if (role.toLower() == u"admin") {
            permissions.m_isGlobalAdmin = true;
        }
        // The prefix must match in letter case, unlike "admin", and a bare "CORP_" without an id
        // is ignored.
        if (role.startsWith(kCorporationPrefix) && role.size() > kCorporationPrefix.size()) {
            permissions.m_corporationIds.insert(role.mid(kCorporationPrefix.size()));
        }
    }
    for (const QString& path : groups) {
        const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
        // Exactly three pieces are required, so shorter or deeper paths grant nothing.
        // "/BUSINESS_7/stock/read" gives role "read" in module "stock" of business "7"; empty
        // pieces from extra slashes don't count.
        if (pieces.size() != 3 || !pieces[0].startsWith(kBusinessPrefix)) {
            continue;
        }
        const QString businessId = pieces[0].mid(kBusinessPrefix.size());
        if (businessId.isEmpty()) {
            continue;
        }
        permissions.m_businessModuleRoles[businessId][pieces[1]].insert(pieces[2]);
    }
    return permissions;
}

QSet<QString> UserPermissions::businessIds() const {
    QSet<QString> ids;
    for (auto it = m_businessModuleRoles.cbegin(); it != m_businessModuleRoles.cend(); ++it) {
        if (!it.value().isEmpty()) {
            ids.insert(it.key());
        }
    }
    return ids;
}

// The pointer refers into this object's own hash, so it must not outlive the object; null means
// the business or module has no entry.
const QSet<QString>* UserPermissions::rolesOf(const QString& businessId,
                                              const QString& module) const {
    const auto business = m_businessModuleRoles.constFind(businessId);
    if (business == m_businessModuleRoles.cend()) {
        return nullptr;
    }
    const auto roles = business->constFind(module);
    return roles == business->cend() ? nullptr : &*roles;
}

bool UserPermissions::hasModuleAccess(const QString& businessId, const QString& module) const {
    // Decided before the ids are looked at, so an administrator passes even with an empty business
    // id.
    if (m_isGlobalAdmin) {
        return true;
    }
    const QSet<QString>* roles = businessId.isEmpty() ? nullptr : rolesOf(businessId, module);
    return roles && !roles->isEmpty();
}

bool UserPermissions::hasRoleInModule(const QString& businessId, const QString& module,
                                      const QString& role) const {
    if (m_isGlobalAdmin) {
        return true;
    }
    const QSet<QString>* roles = businessId.isEmpty() ? nullptr : rolesOf(businessId, module);
    return roles && roles->contains(role);
}
