// The main menu: which entries the session of the moment may see, in their
// fixed order. A group is listed only when its own gate holds, and then with
// exactly the children whose gates hold; the group gates are such that a
// listed group always has a child.
#pragma once

#include "config/menu_gates.h"
#include "config/menu_item.h"

#include <QList>
#include <QSet>
#include <QString>

class MenuTree {
public:
    static QList<MenuItem> build(const MenuGates& gates);

    // The keys of every screen in `items`, children included.
    static QSet<QString> screenKeys(const QList<MenuItem>& items);
    // The title of the first entry that opens `screen`; empty when none does.
    static QString titleOf(const QList<MenuItem>& items, const QString& screen);
};
