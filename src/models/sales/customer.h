#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A customer of a business, kept in the business's encrypted "customers" box.
struct Customer {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> name{};
    std::optional<QString> phone{};
    std::optional<QString> email{};
    std::optional<QString> taxNumber{};  // VKN of a company or TCKN of a person
    std::optional<QString> taxOffice{};
    std::optional<QString> address{};
    std::optional<QString> iban{};
    std::optional<QString> contactId{};  // carried unchanged
    std::optional<QString> notes{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};

    // The given fields with the defaults of a record made here: a new id, now,
    // not passive, the signed-in user as author (none without one).
    static Customer create(Customer fields);

    // No defaults; throws JsonError for a value of the wrong kind.
    static Customer fromJson(const Json& json);
    // Keys in the server's order; a field without a value is left out.
    Json toJson() const;
};
