/*
 * Walks up from a widget's parent to the first ancestor that is also a DrawerHost.
 */
#include "widgets/drawer_host.h"

#include <QWidget>

DrawerHost* DrawerHost::enclosing(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* host = dynamic_cast<DrawerHost*>(w)) {
            return host;
        }
    }
    return nullptr;
}
