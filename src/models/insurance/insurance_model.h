// The records of the insurance and project pages: eight base fields read and
// written alike, and the record type's own fields given by one table of JSON
// keys and value kinds. A record type is a thin subclass:
//
//     class InsurancePolicy : public InsuranceRecord<InsurancePolicy> {
//     public:
//         static constexpr InsuranceFieldDef kFields[] = {
//             {"policyNo", InsuranceValueKind::Text}, {"dueDate", InsuranceValueKind::Date},
//             {"premium", InsuranceValueKind::Amount}};
//         std::optional<QDate> dueDate() const { return date("dueDate"); }
//     };
#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "util/date_time.h"
#include "util/decimal.h"
#include "util/json.h"

enum class InsuranceValueKind {
    Text,    // a text; another JSON kind fails the read
    Date,    // a date without time, "yyyy-MM-dd"
    Amount,  // a decimal, written as a number
    Flag,    // true only for JSON true; always written
    Secret,  // a write-only text: written only when not empty
};

struct InsuranceFieldDef {
    std::string_view key;
    InsuranceValueKind kind;
};

using InsuranceFieldTable = std::span<const InsuranceFieldDef>;

class InsuranceModel {
public:
    using Value = std::variant<QString, QDate, Decimal, bool>;

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    InsuranceFieldTable fields() const { return m_fields; }

    // The own field under `key`; asking for a key the table lacks, or with the
    // wrong kind, throws std::logic_error.
    std::optional<QString> text(std::string_view key) const;  // Text and Secret
    std::optional<QDate> date(std::string_view key) const;
    std::optional<Decimal> amount(std::string_view key) const;
    bool flag(std::string_view key) const;
    void setText(std::string_view key, std::optional<QString> value);
    void setDate(std::string_view key, std::optional<QDate> value);
    void setAmount(std::string_view key, std::optional<Decimal> value);
    void setFlag(std::string_view key, bool value);

    // Sets all eight base fields from `json`, a missing key to none. Throws
    // JsonError for a text or flag of another kind.
    void readBase(const Json& json);
    // The base fields that are set, in their order; times as ISO-8601 texts.
    Json baseJson() const;
    // baseJson, then the own fields that are set, in table order.
    Json toJson() const;

protected:
    explicit InsuranceModel(InsuranceFieldTable fields);
    InsuranceModel(const InsuranceModel&) = default;
    InsuranceModel& operator=(const InsuranceModel&) = default;
    ~InsuranceModel() = default;

    // readBase, then every own field from its key. Throws JsonError for a value
    // of the wrong kind.
    void read(const Json& json);

private:
    size_t indexOf(std::string_view key, bool (*accepts)(InsuranceValueKind)) const;

    InsuranceFieldTable m_fields;
    std::vector<std::optional<Value>> m_values;  // one per table row
};

// A record type given by its table `Self::kFields`, with the reader the
// entity-service family asks of it.
template <typename Self>
class InsuranceRecord : public InsuranceModel {
public:
    InsuranceRecord() : InsuranceModel(Self::kFields) {}

    static Self fromJson(const Json& json) {
        Self record;
        record.read(json);
        return record;
    }
};
