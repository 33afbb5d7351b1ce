// The equipment and fault pages' role checks ("AssetManager"), asked of the
// session's permissions on every call with the selected business's id
// (absent when none).
#pragma once

#include <QString>

#include <optional>

class AssetAuthz {
public:
    // "Admin" or "Editor": creating and editing, the workbook import and the
    // template download.
    static bool canEdit(const std::optional<QString>& businessId);
    // "Admin": deleting.
    static bool canDelete(const std::optional<QString>& businessId);
};
