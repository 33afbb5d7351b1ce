#include "widgets/animations/reveal_boundary.h"

#include <QWidget>

namespace {
constexpr const char* kProperty = "velkoraRevealBoundary";
}

void RevealBoundary::mark(QWidget* widget) {
    widget->setProperty(kProperty, true);
}

bool RevealBoundary::isInside(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(kProperty).toBool()) {
            return true;
        }
    }
    return false;
}
