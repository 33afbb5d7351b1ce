// One entry of the main menu: a group (children, no screen) or a leaf (a
// screen, no children). The tree has at most two levels and is made anew on
// every rebuild.
#pragma once

#include <QList>
#include <QString>

#include <optional>

struct MenuItem {
    QString title;  // also the seed of the entry's icon colours
    char32_t icon = 0;
    std::optional<QString> screen;  // the key of the screen a leaf opens
    QList<MenuItem> children;

    bool isGroup() const { return !children.isEmpty(); }

    // The same entries, children included.
    static bool sameTrees(const QList<MenuItem>& a, const QList<MenuItem>& b);
};
