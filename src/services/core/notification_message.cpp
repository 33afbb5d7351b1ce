/*
 * Unpacks a notification frame in two parses: the outer object yields a text, and that text is
 * then parsed as a JSON object of its own.
 */
#include "services/core/notification_message.h"

#include "util/json.h"
#include "util/json_error.h"
#include "util/json_fields.h"

namespace {

Json parseNotificationObject(const std::string& text, const char* what) {
    // With exceptions switched off the parser returns a discarded value for malformed text, so the
    // error thrown can name which of the two layers failed.
    Json parsed = Json::parse(text, nullptr, false);
    if (parsed.is_discarded()) {
        throw JsonError(std::string(what) + " is not JSON");
    }
    if (!parsed.is_object()) {
        throw JsonError(std::string(what) + " must be an object, found " + parsed.type_name());
    }
    return parsed;
}

}  // namespace

NotificationMessage NotificationMessage::fromFrame(const QString& text) {
    const Json frame = parseNotificationObject(text.toStdString(), "the frame");
    const auto data = JsonFields::text(frame, "jsonData");
    if (!data) {
        throw JsonError("\"jsonData\" is missing");
    }
    const Json content = parseNotificationObject(data->toStdString(), "\"jsonData\"");
    return {JsonFields::text(content, "title").value_or(QString()),
            JsonFields::text(content, "body").value_or(QString())};
}
