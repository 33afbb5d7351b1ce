/*
 * Builds the JSON body of a notification from the draft. The target decides both the "target" word
 * and which id list is filled.
 */
#include "models/admin/notification_draft.h"

namespace {

Json draftIdList(const QStringList& ids) {
    Json list = Json::array();
    for (const QString& id : ids) {
        list.push_back(id.toStdString());
    }
    return list;
}

}  // namespace

QString NotificationDraft::targetName(NotificationTarget target) {
    switch (target) {
        case NotificationTarget::Users:
            return QStringLiteral("USERS");
        case NotificationTarget::Groups:
            return QStringLiteral("GROUPS");
        case NotificationTarget::All:
            break;
    }
    // Reached for All, and also for a value outside the enum.
    return QStringLiteral("ALL");
}

Json NotificationDraft::toJson() const {
    Json json = Json::object();
    json["title"] = title.trimmed().toStdString();
    json["body"] = body.trimmed().toStdString();
    json["target"] = targetName(target).toStdString();
    // With Users as target and no ids chosen this is [], not null; group ids left over from an
    // earlier choice stay in the draft but go out as null.
    json["userIds"] = target == NotificationTarget::Users ? draftIdList(userIds) : Json(nullptr);
    json["groupIds"] = target == NotificationTarget::Groups ? draftIdList(groupIds) : Json(nullptr);
    return json;
}
