/*
 * Reads and writes optional record fields with one shared idea of "nothing". Each reader goes
 * through `find`, which folds absent and null into a null pointer, then checks the kind and
 * converts. Failures are thrown as JsonError naming the key, so one bad field stops the read of
 * its record. The `put` overloads do the reverse and touch the object only when there is a value.
 */
#include "util/json_fields.h"

#include "util/json_error.h"
#include "util/json_qt.h"

namespace {

[[noreturn]] void wrongKind(std::string_view key, const char* expected, const Json& value) {
    throw JsonError("\"" + std::string(key) + "\" must be " + expected + ", found " +
                    value.type_name());
}

std::optional<DateTime> parseDate(std::string_view key, const std::string& text) {
    auto parsed = DateTime::parseIso8601(QString::fromStdString(text));
    if (!parsed) {
        throw JsonError("\"" + std::string(key) + "\" is not an ISO-8601 date-time: " + text);
    }
    return parsed;
}

}  // namespace

// The pointer refers into `object` and holds only while that object lives and is not changed. A
// null result covers both an absent key and a null value; an `object` of another kind throws
// instead, so callers need no check of their own.
const Json* JsonFields::find(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        throw JsonError(std::string("expected an object, found ") + object.type_name());
    }
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

std::optional<QString> JsonFields::text(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "a text", *value);
    }
    return JsonQt::text(*value);
}

std::optional<bool> JsonFields::flag(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_boolean()) {
        wrongKind(key, "a flag", *value);
    }
    return value->get<bool>();
}

std::optional<DateTime> JsonFields::dateTime(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongKind(key, "a date-time text", *value);
    }
    return parseDate(key, value->get<std::string>());
}

std::optional<DateTime> JsonFields::dateTimeOfAnyKind(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    // A value that is no text is parsed from its JSON form, so the number 2024 is tried as the
    // text `2024` and fails the read if that is no ISO-8601 date-time.
    return parseDate(key, value->is_string() ? value->get<std::string>() : value->dump());
}

std::optional<QStringList> JsonFields::textList(const Json& object, std::string_view key) {
    const Json* value = find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (!value->is_array()) {
        wrongKind(key, "a list of texts", *value);
    }
    // An empty array gives an empty list, which differs from the nothing of an absent key. One
    // element of another kind fails the whole list, and the error reports that element's kind.
    QStringList list;
    for (const auto& element : *value) {
        if (!element.is_string()) {
            wrongKind(key, "a list of texts", element);
        }
        list.append(JsonQt::text(element));
    }
    return list;
}

// With no value the object is left as it is, so a value already under the key stays.
// JsonNullableFields builds on this: it sets null first, and this call then either replaces the
// null in place or leaves it.
void JsonFields::put(Json& object, std::string_view key, const std::optional<QString>& value) {
    if (value) {
        object[std::string(key)] = value->toStdString();
    }
}

void JsonFields::put(Json& object, std::string_view key, const std::optional<bool>& value) {
    if (value) {
        object[std::string(key)] = *value;
    }
}

void JsonFields::put(Json& object, std::string_view key, const std::optional<DateTime>& value) {
    if (value) {
        object[std::string(key)] = value->toIso8601().toStdString();
    }
}

void JsonFields::put(Json& object, std::string_view key, const std::optional<QStringList>& value) {
    if (value) {
        Json list = Json::array();
        for (const auto& text : *value) {
            list.push_back(text.toStdString());
        }
        object[std::string(key)] = std::move(list);
    }
}
