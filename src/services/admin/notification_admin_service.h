#pragma once

#include <QCoroTask>
#include <QString>

#include <vector>

#include "models/admin/notification_draft.h"
#include "util/json.h"

// The server's side of the notification console. Every call raises
// ApiException for a status other than 200, and the failure itself when the
// request fails or the answer is not the JSON it should be.
class NotificationAdminService {
public:
    // Whether mobile push is set up ("fcmConfigured").
    QCoro::Task<Json> status() const;
    // The users who may send notifications.
    QCoro::Task<std::vector<Json>> senders() const;
    // Users or identity groups matching the text (trimmed; an empty text too).
    QCoro::Task<std::vector<Json>> searchUsers(QString text) const;
    QCoro::Task<std::vector<Json>> searchGroups(QString text) const;
    // The send result.
    QCoro::Task<Json> send(NotificationDraft draft) const;
    // Grants (or revokes) the sender role.
    QCoro::Task<> setSender(QString userId, bool grant) const;
    // Completes the identity server's setup for notifications, business
    // groups included; the result lists its "errors".
    QCoro::Task<Json> completeSetup() const;

private:
    static QCoro::Task<Json> getJson(QString path);
    static QCoro::Task<std::vector<Json>> getList(QString path);
};
