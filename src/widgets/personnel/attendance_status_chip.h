#pragma once

#include <optional>

#include "widgets/app_tag_badge.h"

// The badge of an attendance status code, in the code's colour; the neutral
// grey of an unknown code follows the theme.
class AttendanceStatusChip : public AppTagBadge {
    Q_OBJECT

public:
    explicit AttendanceStatusChip(const std::optional<QString>& code, QWidget* parent = nullptr);
};
