#pragma once

#include <QString>

#include <cstdint>
#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// One time-clock terminal as the business configured it. The server talks to
// the terminal; the client keeps the record and asks the server to act on it.
struct PdksDevice {
    std::optional<QString> id{};
    std::optional<QString> deviceName{};
    std::optional<QString> serialNo{};
    std::optional<QString> ipAddress{};
    std::optional<int64_t> port{};
    std::optional<QString> brand{};
    std::optional<QString> model{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    // Written by the server only.
    std::optional<DateTime> lastConnectionTime{};
    // None counts as active.
    std::optional<bool> active{};
    std::optional<bool> passive{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<QString> aiDescription{};
    std::optional<QString> aiComment{};
    std::optional<QString> aiDecision{};
    std::optional<bool> aiProcessed{};

    bool isActive() const { return active.value_or(true); }

    // The given fields with the record defaults applied (authors none without
    // a signed-in user).
    static PdksDevice create(PdksDevice fields);

    // Every key, then the record defaults for what is missing (an unparsable
    // time reads as none and so as now). Throws JsonError for a value of the
    // wrong kind ("port" must be a JSON integer).
    static PdksDevice fromJson(const Json& json);
    // In field order; "id" and "lastConnectionTime" only when set, the rest
    // always, none as null.
    Json toJson() const;
    // The checked form of a server's terminal: as fromJson and toJson, but a
    // terminal that came without an id stays without one, so no box keeps it
    // under an id made up on each read.
    static Json checked(const Json& json);
};

// One user enrolled in a terminal's memory, as the server lists it.
struct PdksDeviceUser {
    std::optional<int64_t> userId{};
    std::optional<QString> userName{};
    std::optional<QString> userPrivilege{};
    std::optional<QString> systemUserName{};
    // None counts as enabled.
    std::optional<bool> enabled{};
    std::optional<QString> id{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};

    static inline const QString kManager = QStringLiteral("MANAGER");
    static inline const QString kUser = QStringLiteral("USER");

    bool isManager() const { return userPrivilege == kManager; }
    bool isEnabled() const { return enabled.value_or(true); }

    // Throws JsonError for a value of the wrong kind or a time that does not
    // parse; the record defaults fill what is missing.
    static PdksDeviceUser fromJson(const Json& json);
};

// A snapshot of a terminal's counters, each the text form of the server's value.
struct PdksDeviceStatus {
    std::optional<QString> reportedName{};
    std::optional<QString> reportedTime{};
    std::optional<QString> usersTotal{};
    std::optional<QString> usersNormal{};
    std::optional<QString> usersManager{};
    std::optional<QString> fingerprints{};
    std::optional<QString> faces{};
    std::optional<QString> passwords{};
    std::optional<QString> cards{};
    std::optional<QString> logsTotal{};
    std::optional<QString> firmware{};

    // Counters from the object under "fk_info" when it holds one, else from
    // the top level; name and time always from the top level. Throws JsonError
    // for an answer that is not an object, a "fk_info" that is not one, or a
    // name or time that is not text.
    static PdksDeviceStatus fromJson(const Json& json);
};
