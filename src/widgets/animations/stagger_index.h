#pragma once

#include <optional>

class QWidget;

// The position of a list row, readable by anything inside the row.
class StaggerIndex {
public:
    static void set(QWidget* widget, int index);
    // The index of the nearest marked widget among `widget` and its ancestors.
    static std::optional<int> maybeOf(const QWidget* widget);
};
