/*
 * Climbs from the widget's parent to the nearest AppNavigator, so a navigator passed in finds an
 * outer one, never itself.
 */
#include "widgets/core/enclosing_navigator.h"

#include "widgets/app_navigator.h"

AppNavigator* enclosingNavigator(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<AppNavigator*>(w)) {
            return navigator;
        }
    }
    return nullptr;
}
