#pragma once

#include <QString>
#include <QStringList>

#include "util/json.h"

// Who a notification goes to.
enum class NotificationTarget { All, Users, Groups };

// A notification as the console sends it. The chosen ids of the other
// target are not sent.
struct NotificationDraft {
    QString title;
    QString body;
    NotificationTarget target = NotificationTarget::All;
    QStringList userIds;
    QStringList groupIds;

    // "title" and "body" trimmed, "target", then "userIds" and "groupIds":
    // the list of the current target, JSON null for the others.
    Json toJson() const;

    static QString targetName(NotificationTarget target);
};
