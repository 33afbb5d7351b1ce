#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A person employed by a business: names, national identity number, the user
// number on the business's time-clock terminals, employment dates, the link to
// the person's own sign-in account and the server's AI analysis.
struct Employee {
    std::optional<QString> id{};
    std::optional<QString> firstName{};
    std::optional<QString> lastName{};
    std::optional<QString> identityNumber{};
    std::optional<int64_t> pdksId{};
    std::optional<QString> keycloakUserId{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    // Never none once made or read: absent reads as false.
    std::optional<bool> passive = false;
    std::optional<DateTime> employmentDate{};
    std::optional<DateTime> terminationDate{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};

    // The given fields with the record defaults applied.
    static Employee create(Employee fields);

    // No defaults but `passive`; throws JsonError for a value of the wrong kind
    // or a date that does not parse.
    static Employee fromJson(const Json& json);
    // Every key in field order, none written as null, except "id" and
    // "keycloakUserId", left out when none: a create lets the server choose the
    // id, and no update clears an account link.
    Json toJson() const;
};
