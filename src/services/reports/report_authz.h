// The report library's folder rights, read from the session's group paths at
// each call: a role is "/REPORTFOLDER_<folder id>/<role>" and holds for that
// folder only. A global administrator passes every check. The rights only
// decide which controls are shown; the server enforces them.
#pragma once

#include <QString>

#include <optional>

class ReportAuthz {
public:
    static bool isGlobalAdmin();
    // The rest of the first group path that starts with the folder's prefix,
    // unchanged (it may hold "/"); none for an empty or missing id.
    static std::optional<QString> roleForFolder(const std::optional<QString>& folderId);
    // "Admin" or "Editor", exactly.
    static bool canEditFolder(const std::optional<QString>& folderId);
    // "Admin", exactly.
    static bool canAdminFolder(const std::optional<QString>& folderId);
    // Any role.
    static bool canAccessFolder(const std::optional<QString>& folderId);
};
