#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "util/json.h"

// A server answer, whatever its status.
struct HResponse {
    int statusCode = 0;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The body read as UTF-8.
    QString text() const { return QString::fromUtf8(body); }
    // The body parsed as JSON; throws JsonError when it is not JSON.
    Json json() const;
    // The first header of that name, in any letter case.
    QByteArray header(const QByteArray& name) const;
};
