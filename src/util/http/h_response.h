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
    // Any 2xx: the one rule for calls that need only the server's yes (a
    // delete, a rebuild), whether it answers 200 with or without a body or 204.
    bool isSuccess() const { return statusCode >= 200 && statusCode < 300; }
};
