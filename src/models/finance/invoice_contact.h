#pragma once

#include <QString>

#include <optional>

#include "util/date_time.h"
#include "util/json.h"

// A person or company a business issues invoices to.
struct InvoiceContact {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> name{};
    std::optional<QString> email{};
    std::optional<QString> taxNumber{};  // 10 digits, 11 digits or empty
    std::optional<QString> taxOffice{};
    std::optional<QString> iban{};
    std::optional<QString> contactType{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // A new recipient: a new id, not passive, "COMPANY", audit times now and
    // the signed-in user as author (none when nobody is).
    static InvoiceContact create();

    static InvoiceContact fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const InvoiceContact& other) const {
        return this == &other || (id && other.id && *id == *other.id);
    }
};
