#pragma once

class QWidget;

// A page frame with a side drawer (the main layout). Screens inside it open
// the drawer from their menu button.
class DrawerHost {
public:
    virtual ~DrawerHost() = default;
    virtual void openDrawer() = 0;

    // The nearest frame among `widget`'s ancestors, if any.
    static DrawerHost* enclosing(const QWidget* widget);
};
