// Reading and writing the optional fields of records. Absent and null read as
// nothing; a value of the wrong kind makes the whole read fail with JsonError.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

#include "util/date_time.h"
#include "util/json.h"

class JsonFields {
public:
    static const Json* find(const Json& object, std::string_view key);

    static std::optional<QString> text(const Json& object, std::string_view key);
    static std::optional<bool> flag(const Json& object, std::string_view key);
    // A text parsed as ISO-8601; a text that does not parse fails the read.
    static std::optional<DateTime> dateTime(const Json& object, std::string_view key);
    // As dateTime, but a value of another kind is read through its text form.
    static std::optional<DateTime> dateTimeOfAnyKind(const Json& object, std::string_view key);
    // A list whose elements are all texts.
    static std::optional<QStringList> textList(const Json& object, std::string_view key);

    // Writers leave the key out when the value is nothing.
    static void put(Json& object, std::string_view key, const std::optional<QString>& value);
    static void put(Json& object, std::string_view key, const std::optional<bool>& value);
    static void put(Json& object, std::string_view key, const std::optional<DateTime>& value);
    static void put(Json& object, std::string_view key, const std::optional<QStringList>& value);
};
