#pragma once

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QString>
#include <QWidget>

// Scrolls each scroll area named `name` under `root` to its end, as someone
// reading down a long list does: a list that builds its rows ahead of what is
// seen builds the next ones.
inline void scrollToEnd(const QWidget* root, const QString& name) {
    if (!root) {
        return;
    }
    for (QAbstractScrollArea* area : root->findChildren<QAbstractScrollArea*>(name)) {
        QScrollBar* bar = area->verticalScrollBar();
        bar->setValue(bar->maximum());
    }
}
