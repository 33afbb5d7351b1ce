#pragma once

#include <QString>

#include <optional>

// A report folder as user administration needs it: the id its roles are
// granted on and the name it is shown by.
struct ReportFolder {
    QString id;
    std::optional<QString> name{};
};
