#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A person with an account on the identity server. Compared by identity only.
//
// The server writes a user's first name as "firstName" and the picture and
// server under "attributes" (as lists); this client writes them as "name",
// "picture" and "baseUrl". fromJson reads both forms, so a copy written by
// toJson reads back whole.
struct User {
    std::optional<QString> id{};
    std::optional<QString> username{};
    std::optional<QString> name{};  // first name
    std::optional<QString> lastName{};
    std::optional<QString> email{};
    std::optional<QString> picture{};  // picture URL
    std::optional<QString> baseUrl{};  // the user's application server
    std::optional<QString> password{};
    std::optional<bool> temporaryPassword{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<bool> aiProcessed{};

    // The given fields with the record defaults applied.
    static User create(User fields);
    // From the decoded payload of an identity token: sub, preferred_username,
    // name, lastName, email, picture, baseUrl (each a text or absent), then the
    // record defaults. Throws JsonError for a claim of another kind.
    static User fromJwt(const Json& claims);

    // No defaults; throws JsonError for a value of the wrong kind or a date that
    // does not parse.
    static User fromJson(const Json& json);
    // Only the fields that are set; password and temporaryPassword come before
    // picture and baseUrl.
    Json toJson() const;
};
