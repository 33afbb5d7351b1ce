/*
 * Converts between Qt's strings and byte arrays and the JSON type, whose own texts are UTF-8 in
 * std::string.
 */
#include "util/json_qt.h"

#include "util/json_error.h"

Json JsonQt::parse(QByteArrayView utf8) {
    try {
        return Json::parse(utf8.begin(), utf8.end());
    } catch (const Json::exception& e) {
        // The library's exception is translated here, so callers of `parse` need to catch only
        // JsonError.
        throw JsonError(e.what());
    }
}

QByteArray JsonQt::serialize(const Json& json) {
    const std::string text = json.dump();
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString JsonQt::text(const Json& value) {
    if (!value.is_string()) {
        throw JsonError(std::string("expected a text, found ") + value.type_name());
    }
    return QString::fromStdString(value.get_ref<const std::string&>());
}

QString JsonQt::shownText(const Json& object, const char* key) {
    if (!object.is_object()) {
        return {};
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return {};
    }
    if (found->is_string()) {
        return toQString(found->get<std::string>());
    }
    // Other kinds appear in compact JSON form: the number 12 as `12`, a flag as `true`, a list
    // with its brackets.
    return toQString(found->dump());
}
