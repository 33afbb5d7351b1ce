/*
 * Builds display texts from loosely shaped JSON without checking its structure first. Lookups go
 * through presentValue, which reports a missing value as a null pointer, and valueText turns that
 * pointer into the word "null". The label methods use the pointer in between to choose a fallback.
 */
#include "models/admin/notification_texts.h"

namespace {

// Treats a non-object, an absent key and a JSON null alike. The pointer refers into the given
// object, so it must not outlive it.
const Json* presentValue(const Json& object, const char* key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(key);
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

QString valueText(const Json* value) {
    if (!value) {
        return QStringLiteral("null");
    }
    // Dumping a text would put it in JSON quotes, so texts are taken out directly; a number such
    // as 42 is dumped as 42.
    return value->is_string() ? QString::fromStdString(value->get<std::string>())
                              : QString::fromStdString(value->dump());
}

}  // namespace

QString NotificationTexts::shown(const Json& object, const char* key) {
    return valueText(presentValue(object, key));
}

QString NotificationTexts::userLabel(const Json& user) {
    const Json* fullName = presentValue(user, "fullName");
    const Json* handle = presentValue(user, "username");
    // The fallback happens for a missing value only: an empty username counts as present and gives
    // "()". With none of the three keys the parentheses hold "null".
    if (!handle) {
        handle = presentValue(user, "email");
    }
    if (!handle) {
        handle = presentValue(user, "id");
    }
    // A missing full name becomes empty rather than "null". With username "ada" the label is first
    // " (ada)", and the trim below removes the leading space.
    const QString name = fullName ? valueText(fullName) : QString();
    const QString label = name + u" (" + valueText(handle) + u')';
    return label.trimmed();
}

QString NotificationTexts::groupLabel(const Json& group) {
    const Json* label = presentValue(group, "label");
    if (!label) {
        label = presentValue(group, "name");
    }
    return valueText(label) + u" (" + shown(group, "path") + u')';
}

QString NotificationTexts::idOf(const Json& entry) {
    return shown(entry, "id");
}

// An answer that is not an object still gives the three lines, with "null" in place of each
// figure.
QString NotificationTexts::sendResult(const Json& result) {
    return u"Hedef: " + shown(result, "targetedUsers") + u" kullanıcı, token'lı: " +
           shown(result, "usersWithToken") + u"\nFCM gönderilen: " + shown(result, "fcmSent") +
           u", başarısız: " + shown(result, "fcmFailed") + u", silinen geçersiz token: " +
           shown(result, "invalidTokensRemoved") + u"\nAnlık (WebSocket): " +
           shown(result, "wsDelivered");
}
