// The daily revenue targets' role check ("TargetManager").
#pragma once

#include <QString>

#include <optional>

class TargetAuthz {
public:
    // "Editor" alone: a module "Admin" without it does not pass (a global
    // administrator does).
    static bool canEdit(const std::optional<QString>& businessId);
};
