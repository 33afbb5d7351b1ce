/*
 * Derives report folder rights from the session's group paths. The edit, admin and access checks
 * let a global administrator through first and otherwise compare the role that roleForFolder
 * finds.
 */
#include "services/reports/report_authz.h"

#include "services/core/auth_service.h"
#include "util/business_role_authz.h"
#include "util/registry.h"

bool ReportAuthz::isGlobalAdmin() {
    return BusinessRoleAuthz::isGlobalAdmin();
}

std::optional<QString> ReportAuthz::roleForFolder(const std::optional<QString>& folderId) {
    if (!folderId || folderId->isEmpty()) {
        return std::nullopt;
    }
    // With no AuthService registered there is simply no role, so the folder checks deny and do not
    // raise.
    const auto* session = Registry::global().tryFind<AuthService>();
    if (!session) {
        return std::nullopt;
    }
    // The closing slash is needed: without it folder 1 would also match the groups of folder 12.
    const QString prefix = QStringLiteral("/REPORTFOLDER_") + *folderId + u'/';
    for (const QString& path : session->groups()) {
        if (path.startsWith(prefix)) {
            return path.mid(prefix.size());
        }
    }
    return std::nullopt;
}

bool ReportAuthz::canEditFolder(const std::optional<QString>& folderId) {
    if (isGlobalAdmin()) {
        return true;
    }
    const std::optional<QString> role = roleForFolder(folderId);
    // An absent role equals neither text, so it gives false.
    return role == QStringLiteral("Admin") || role == QStringLiteral("Editor");
}

bool ReportAuthz::canAdminFolder(const std::optional<QString>& folderId) {
    return isGlobalAdmin() || roleForFolder(folderId) == QStringLiteral("Admin");
}

bool ReportAuthz::canAccessFolder(const std::optional<QString>& folderId) {
    return isGlobalAdmin() || roleForFolder(folderId).has_value();
}
