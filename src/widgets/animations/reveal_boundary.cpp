/*
 * Keeps the mark as a dynamic property on the widget itself and finds it by climbing the parent
 * chain; a null widget counts as outside.
 */
#include "widgets/animations/reveal_boundary.h"

#include <QWidget>

namespace {
constexpr const char* kBoundaryProperty = "velkoraRevealBoundary";
}

void RevealBoundary::mark(QWidget* widget, bool marked) {
    widget->setProperty(kBoundaryProperty, marked);
}

bool RevealBoundary::isInside(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kBoundaryProperty).toBool()) {
            return true;
        }
    }
    return false;
}
