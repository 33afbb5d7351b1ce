#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// Report-folder roles in the order they were given: folder id to role, or to
// nothing for no role. A folder appears at most once.
using ReportFolderRoles = std::vector<std::pair<QString, std::optional<QString>>>;

// Sets the folder's entry, appending it when the folder has none yet.
inline void setFolderRole(ReportFolderRoles& roles, const QString& folderId,
                          std::optional<QString> role) {
    for (auto& [folder, held] : roles) {
        if (folder == folderId) {
            held = std::move(role);
            return;
        }
    }
    roles.emplace_back(folderId, std::move(role));
}

// The folder's entry: nothing when it has none or it maps to no role.
inline std::optional<QString> folderRole(const ReportFolderRoles& roles, const QString& folderId) {
    for (const auto& [folder, held] : roles) {
        if (folder == folderId) {
            return held;
        }
    }
    return std::nullopt;
}

// The folder roles held through group paths "/REPORTFOLDER_<id>/<role>" (three
// pieces exactly); a later path of a folder replaces an earlier one.
inline ReportFolderRoles reportFolderRolesOf(const QStringList& paths) {
    ReportFolderRoles roles;
    for (const QString& path : paths) {
        const QStringList pieces = path.split(QLatin1Char('/'));
        if (!path.startsWith(QLatin1String("/REPORTFOLDER_")) || pieces.size() != 3) {
            continue;
        }
        QString folder = pieces.at(1);
        folder.remove(QStringLiteral("REPORTFOLDER_"));
        setFolderRole(roles, folder, pieces.at(2));
    }
    return roles;
}
