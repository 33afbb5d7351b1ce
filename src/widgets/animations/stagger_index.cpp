#include "widgets/animations/stagger_index.h"

#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* kProperty = "velkoraStaggerIndex";
}

void StaggerIndex::set(QWidget* widget, int index) {
    widget->setProperty(kProperty, index);
}

std::optional<int> StaggerIndex::maybeOf(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kProperty);
        if (value.isValid()) {
            return value.toInt();
        }
    }
    return std::nullopt;
}
