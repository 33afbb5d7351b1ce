#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

// One shadow cast by a box: the box grown by `spread`, moved by `offset` and
// blurred by `blur` (a blur radius in logical pixels), in `color`.
struct BoxShadow {
    QColor color;
    QPointF offset;
    qreal blur = 0;
    qreal spread = 0;

    bool operator==(const BoxShadow& other) const = default;
};

using BoxShadows = QList<BoxShadow>;
