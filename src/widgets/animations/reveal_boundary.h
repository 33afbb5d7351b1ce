#pragma once

class QWidget;

// Marks a widget whose entry is already animated (or deliberately not), so
// that shared components inside it skip an entry animation of their own.
class RevealBoundary {
public:
    static void mark(QWidget* widget, bool marked = true);
    // True when `widget` or one of its ancestors is marked.
    static bool isInside(const QWidget* widget);
};
