#pragma once

#include <QWidget>

// Whether any part of `widget` can be seen or reached by the pointer. A left
// screen stays shown, past its parent's edge, until it goes.
inline bool inView(const QWidget* widget) {
    return widget->isVisible() && !widget->visibleRegion().isEmpty();
}
