/*
 * Stores a record's own fields in a list of values that runs parallel to its field table: slot i
 * of m_values belongs to row i of m_fields. The accessors find the row by key, check its kind and
 * then use the slot, while reading and writing walk the whole table and switch on the kind.
 * Because each kind is tied to one variant type, the std::get calls rely on slots being filled
 * through these paths. The base fields are plain members and take their own route through readBase
 * and baseJson.
 */
#include "models/insurance/insurance_model.h"

#include <stdexcept>
#include <string>

#include "models/insurance/insurance_values.h"
#include "util/json_fields.h"
#include "util/local_date_time_list.h"

namespace {

// Secret counts as text here, so text() and setText() serve both kinds; the difference between
// them shows up when writing.
bool insuranceIsText(InsuranceValueKind kind) {
    return kind == InsuranceValueKind::Text || kind == InsuranceValueKind::Secret;
}
bool insuranceIsDate(InsuranceValueKind kind) {
    return kind == InsuranceValueKind::Date;
}
bool insuranceIsAmount(InsuranceValueKind kind) {
    return kind == InsuranceValueKind::Amount;
}
bool insuranceIsFlag(InsuranceValueKind kind) {
    return kind == InsuranceValueKind::Flag;
}

// Names the bool alternative outright instead of leaving the choice among the variant's types to a
// conversion.
InsuranceModel::Value insuranceFlagValue(bool value) {
    return InsuranceModel::Value(std::in_place_type<bool>, value);
}

// Returns the slot value for one table row. None means the field is unset, which can happen for
// every kind but Flag.
std::optional<InsuranceModel::Value> insuranceReadOwn(const Json& json, const InsuranceFieldDef& field) {
    const Json* value = JsonFields::find(json, field.key);
    // A missing key is treated like an explicit null, so the date and amount parsers give none and
    // a flag becomes false.
    static const Json kNull;
    const Json& given = value ? *value : kNull;
    switch (field.kind) {
        case InsuranceValueKind::Text:
        case InsuranceValueKind::Secret:
            return JsonFields::text(json, field.key);
        case InsuranceValueKind::Date:
            return parseInsuranceDate(given);
        case InsuranceValueKind::Amount:
            return parseInsuranceAmount(given);
        case InsuranceValueKind::Flag:
            // The kind is tested before get, so a number or the text "true" yields false and does
            // not throw.
            return insuranceFlagValue(given.is_boolean() && given.get<bool>());
    }
    // Reached only if the kind holds a value outside the enum.
    return std::nullopt;
}

// Expects a value whose variant type matches the row's kind; std::get throws
// std::bad_variant_access otherwise.
void insuranceWriteOwn(Json& json, const InsuranceFieldDef& field, const InsuranceModel::Value& value) {
    const std::string key(field.key);
    switch (field.kind) {
        case InsuranceValueKind::Text:
            json[key] = std::get<QString>(value).toStdString();
            break;
        case InsuranceValueKind::Secret:
            // An empty secret leaves its key out, whereas an empty Text is still written as an
            // empty text.
            if (!std::get<QString>(value).isEmpty()) {
                json[key] = std::get<QString>(value).toStdString();
            }
            break;
        case InsuranceValueKind::Date:
            // Slots hold valid dates, since both the parser and setDate turn an invalid one into
            // none, so the fallback is not expected to be used.
            json[key] = formatInsuranceDate(std::get<QDate>(value)).value_or(QString()).toStdString();
            break;
        case InsuranceValueKind::Amount:
            json[key] = std::get<Decimal>(value).toDouble();
            break;
        case InsuranceValueKind::Flag:
            json[key] = std::get<bool>(value);
            break;
    }
}

}  // namespace

// The table is a span and is not copied, so the array behind it must outlive the record; a static
// kFields does.
InsuranceModel::InsuranceModel(InsuranceFieldTable fields)
    : m_fields(fields), m_values(fields.size()) {
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind == InsuranceValueKind::Flag) {
            m_values[i] = insuranceFlagValue(false);  // always written
        }
    }
}

// Linear search that returns the index shared by m_fields and m_values. For InsurancePolicy,
// "premium" is the seventh row, so amount("premium") gets 6 and reads m_values[6]. With a repeated
// key the first row wins.
size_t InsuranceModel::indexOf(std::string_view key, bool (*accepts)(InsuranceValueKind)) const {
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].key == key) {
            if (!accepts(m_fields[i].kind)) {
                // A logic_error because a wrong key or kind is a mistake in the calling code, not
                // in the data.
                throw std::logic_error("field \"" + std::string(key) + "\" is of another kind");
            }
            return i;
        }
    }
    throw std::logic_error("no field \"" + std::string(key) + "\"");
}

std::optional<QString> InsuranceModel::text(std::string_view key) const {
    const auto& value = m_values[indexOf(key, insuranceIsText)];
    return value ? std::optional<QString>(std::get<QString>(*value)) : std::nullopt;
}

std::optional<QDate> InsuranceModel::date(std::string_view key) const {
    const auto& value = m_values[indexOf(key, insuranceIsDate)];
    return value ? std::optional<QDate>(std::get<QDate>(*value)) : std::nullopt;
}

std::optional<Decimal> InsuranceModel::amount(std::string_view key) const {
    const auto& value = m_values[indexOf(key, insuranceIsAmount)];
    return value ? std::optional<Decimal>(std::get<Decimal>(*value)) : std::nullopt;
}

bool InsuranceModel::flag(std::string_view key) const {
    // Dereferences without a check: the constructor, read and setFlag each leave a value in a
    // flag's slot. Code that could empty such a slot would break this.
    return std::get<bool>(*m_values[indexOf(key, insuranceIsFlag)]);
}

void InsuranceModel::setText(std::string_view key, std::optional<QString> value) {
    // None clears the slot, and toJson then leaves the key out.
    m_values[indexOf(key, insuranceIsText)] = value ? std::optional<Value>(*value) : std::nullopt;
}

void InsuranceModel::setDate(std::string_view key, std::optional<QDate> value) {
    // An invalid date is stored as none, which keeps the slot fit for writing.
    m_values[indexOf(key, insuranceIsDate)] =
        value && value->isValid() ? std::optional<Value>(*value) : std::nullopt;
}

void InsuranceModel::setAmount(std::string_view key, std::optional<Decimal> value) {
    m_values[indexOf(key, insuranceIsAmount)] = value ? std::optional<Value>(*value) : std::nullopt;
}

void InsuranceModel::setFlag(std::string_view key, bool value) {
    m_values[indexOf(key, insuranceIsFlag)] = insuranceFlagValue(value);
}

void InsuranceModel::readBase(const Json& json) {
    id = JsonFields::text(json, "id");
    corporationId = JsonFields::text(json, "corporationId");
    businessId = JsonFields::text(json, "businessId");
    passive = JsonFields::flag(json, "passive");
    createTime = listOrIsoDateTime(json, "createTime");
    updateTime = listOrIsoDateTime(json, "updateTime");
    createdBy = JsonFields::text(json, "createdBy");
    updatedBy = JsonFields::text(json, "updatedBy");
}

Json InsuranceModel::baseJson() const {
    Json json = Json::object();
    JsonFields::put(json, "id", id);
    JsonFields::put(json, "corporationId", corporationId);
    JsonFields::put(json, "businessId", businessId);
    JsonFields::put(json, "passive", passive);
    JsonFields::put(json, "createTime", createTime);
    JsonFields::put(json, "updateTime", updateTime);
    JsonFields::put(json, "createdBy", createdBy);
    JsonFields::put(json, "updatedBy", updatedBy);
    return json;
}

// Own fields are assigned after the base ones, so a table key equal to a base key would replace
// the base value.
Json InsuranceModel::toJson() const {
    Json json = baseJson();
    for (size_t i = 0; i < m_fields.size(); ++i) {
        if (m_values[i]) {
            insuranceWriteOwn(json, m_fields[i], *m_values[i]);
        }
    }
    return json;
}

// Replaces every slot, so a key missing from the JSON clears an earlier value or sets a flag to
// false. A throw part-way leaves the fields before it already changed; InsuranceRecord::fromJson
// reads into a local record, so its caller does not receive a half-read one.
void InsuranceModel::read(const Json& json) {
    readBase(json);
    for (size_t i = 0; i < m_fields.size(); ++i) {
        m_values[i] = insuranceReadOwn(json, m_fields[i]);
    }
}
