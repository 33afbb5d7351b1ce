#include "models/cms/cms_fields.h"

#include <QString>

#include <limits>

std::optional<int64_t> CmsFields::wholeNumber(const Json& object, std::string_view key) {
    const Json* value = JsonFields::find(object, key);
    if (!value) {
        return std::nullopt;
    }
    if (value->is_number_integer()) {
        const bool fits = !value->is_number_unsigned() ||
                          value->get<uint64_t>() <= uint64_t(std::numeric_limits<int64_t>::max());
        return fits ? std::optional<int64_t>(value->get<int64_t>()) : std::nullopt;
    }
    if (!value->is_string()) {
        return std::nullopt;
    }
    bool ok = false;
    const qlonglong parsed = QString::fromStdString(value->get<std::string>()).trimmed().toLongLong(&ok);
    return ok ? std::optional<int64_t>(parsed) : std::nullopt;
}
