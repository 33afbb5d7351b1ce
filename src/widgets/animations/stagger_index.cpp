/*
 * Keeps a row's index as a dynamic property on its widget and finds it by climbing the parent
 * chain, where the nearest widget with a value wins.
 */
#include "widgets/animations/stagger_index.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kStaggerIndexProperty = "velkoraStaggerIndex";
}

void StaggerIndex::set(QWidget* widget, int index) {
    widget->setProperty(kStaggerIndexProperty, index);
}

std::optional<int> StaggerIndex::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kStaggerIndexProperty);
        if (value.isValid()) {
            return value.toInt();
        }
    }
    return std::nullopt;
}
