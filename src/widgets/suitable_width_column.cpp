/*
 * Both functions wrap the content in a new row that has no parent yet, so the caller has to place
 * it; the content becomes the row's child.
 */
#include "widgets/suitable_width_column.h"

#include "util/layout_sizes.h"
#include "widgets/window_size_watcher.h"

#include <QHBoxLayout>
#include <QWidget>

QWidget* suitableWidthColumn(QWidget* content) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    content->setSizePolicy(QSizePolicy::Expanding, content->sizePolicy().verticalPolicy());
    // The content takes nearly all the width until its maximum stops it; what is left then goes
    // equally to the two stretches.
    layout->addWidget(content, 1000);
    layout->addStretch(1);
    WindowSizeWatcher::attach(content, [content](QSize window) {
        if (window.width() > 0) {
            content->setMaximumWidth(int(getSuitableWidth(window.width())));
        }
    });
    return row;
}

QWidget* centredColumn(QWidget* content) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch(1);
    layout->addWidget(content, 100);
    layout->addStretch(1);
    return row;
}
