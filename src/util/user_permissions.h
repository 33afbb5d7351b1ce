// What a signed-in user may do, read from the roles and group paths of the
// access token. Immutable once built.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class UserPermissions {
public:
    using ModuleRoles = QHash<QString, QSet<QString>>;  // module -> roles

    // Not an administrator, no corporations, no roles.
    static const UserPermissions& empty();

    // "admin" in any case: administrator; "CORP_<id>": a corporation;
    // "/BUSINESS_<id>/<module>/<role>": a role in a module of a business.
    static UserPermissions fromClaims(const QStringList& groups, const QStringList& roles);

    bool isGlobalAdmin() const { return m_isGlobalAdmin; }
    const QSet<QString>& corporationIds() const { return m_corporationIds; }
    const QHash<QString, ModuleRoles>& businessModuleRoles() const { return m_businessModuleRoles; }

    // Businesses with at least one module entry.
    QSet<QString> businessIds() const;
    bool hasModuleAccess(const QString& businessId, const QString& module) const;
    // Letter case counts for the role.
    bool hasRoleInModule(const QString& businessId, const QString& module,
                         const QString& role) const;

private:
    const QSet<QString>* rolesOf(const QString& businessId, const QString& module) const;

    bool m_isGlobalAdmin = false;
    QSet<QString> m_corporationIds;
    QHash<QString, ModuleRoles> m_businessModuleRoles;
};
