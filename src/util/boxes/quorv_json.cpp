/*
 * Converts JSON to box values and back, walking arrays and objects by recursion in both
 * directions. toValue produces only null, boolean, integer, real, text, general list and map;
 * toJson accepts those and also typed lists and dates, which become arrays and texts and so do not
 * come back as the same kind. What has no counterpart on the other side ends in a JsonError, not
 * in a silent null.
 */
#include "util/boxes/quorv_json.h"

#include <cstdint>
#include <limits>
#include <string>

#include "util/date_time.h"
#include "util/json_error.h"

namespace {

template <typename List>
Json quorvJsonArrayOf(const List& items) {
    Json array = Json::array();
    for (const auto& item : items) {
        array.push_back(item);
    }
    return array;
}

// isUtc goes along with the microseconds because the same instant is written differently as UTC
// and as local time.
Json quorvJsonDateText(int64_t microseconds, bool isUtc) {
    return DateTime::fromMicrosecondsSinceEpoch(microseconds, isUtc).toIso8601().toStdString();
}

}  // namespace

quorv::Value QuorvJson::toValue(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
        // A discarded value, which the JSON library's parser can return for bad input when
        // exceptions are off, is stored as null like a real null.
        case Json::value_t::discarded:
            return {};
        case Json::value_t::boolean:
            return json.get<bool>();
        case Json::value_t::number_integer:
            return json.get<int64_t>();
        case Json::value_t::number_unsigned: {
            const auto value = json.get<uint64_t>();
            // Checked before the cast, which would turn a larger number negative:
            // 9223372036854775807 passes, 9223372036854775808 throws.
            if (value > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                throw JsonError("integer too large for the store: " + json.dump());
            }
            return static_cast<int64_t>(value);
        }
        case Json::value_t::number_float:
            return json.get<double>();
        case Json::value_t::string:
            return json.get<std::string>();
        case Json::value_t::array: {
            quorv::ValueList list;
            list.reserve(json.size());
            for (const Json& element : json) {
                list.push_back(toValue(element));
            }
            return list;
        }
        case Json::value_t::object: {
            quorv::ValueMap map;
            map.reserve(json.size());
            for (const auto& [key, element] : json.items()) {
                map.push_back({quorv::Value(key), toValue(element)});
            }
            return map;
        }
        case Json::value_t::binary:
            break;
    }
    // Reached only by the binary case, which breaks out of the switch; the other cases return or
    // throw inside it.
    throw JsonError("JSON binary values have no box form");
}

Json QuorvJson::toJson(const quorv::Value& value) {
    using Kind = quorv::Value::Kind;
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later. Kinds without a JSON form break out to the throw at the end.
    switch (value.kind()) {
        case Kind::Null:
            return nullptr;
        case Kind::Integer:
            return value.as<int64_t>();
        case Kind::Real:
            return value.as<double>();
        case Kind::Boolean:
            return value.as<bool>();
        case Kind::Text:
            return value.as<std::string>();
        case Kind::IntegerList:
            return quorvJsonArrayOf(value.as<quorv::IntList>());
        case Kind::RealList:
            return quorvJsonArrayOf(value.as<quorv::DoubleList>());
        case Kind::BooleanList: {
            Json array = Json::array();
            // Each item is copied into a plain bool first, so an element proxy such as
            // std::vector<bool> hands out does not reach the JSON constructor.
            for (const bool item : value.as<quorv::BoolList>()) {
                array.push_back(item);
            }
            return array;
        }
        case Kind::TextList:
            return quorvJsonArrayOf(value.as<quorv::StringList>());
        case Kind::GeneralList: {
            Json array = Json::array();
            for (const quorv::Value& element : value.as<quorv::ValueList>()) {
                array.push_back(toJson(element));
            }
            return array;
        }
        case Kind::Map: {
            Json object = Json::object();
            for (const quorv::MapEntry& entry : value.as<quorv::ValueMap>()) {
                // JSON object keys are texts, so an integer key 1 is refused here instead of being
                // turned into "1", where it could run into a real key "1".
                if (!entry.key.is<std::string>()) {
                    throw JsonError("a stored map has a key of type " + entry.key.typeName());
                }
                object[entry.key.as<std::string>()] = toJson(entry.value);
            }
            return object;
        }
        case Kind::Date: {
            const auto& date = value.as<quorv::DateTime>();
            return quorvJsonDateText(date.microsecondsSinceEpoch, date.isUtc);
        }
        case Kind::LegacyDate:
            // This kind carries no zone flag, so it is written as local time.
            return quorvJsonDateText(value.as<quorv::DateTimeWithoutTZ>().microsecondsSinceEpoch,
                                     false);
        case Kind::ByteArray:
        case Kind::BigInteger:
        case Kind::LinkList:
        case Kind::Record:
            break;
    }
    throw JsonError("a stored " + value.typeName() + " has no JSON form");
}
