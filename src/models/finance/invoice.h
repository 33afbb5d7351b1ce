#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

// One line of a sales invoice.
struct InvoiceItem {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> invoiceId{};
    std::optional<QString> productName{};
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};
    std::optional<double> vatRate{};  // a percentage
    std::optional<QString> description{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    // A new line: a new id, not passive, quantity 1 and VAT 20; no audit values.
    static InvoiceItem create();

    // No defaults; throws JsonError for a value of the wrong kind.
    static InvoiceItem fromJson(const Json& json);
    Json toJson() const;
};

// A sales invoice of a business. The server computes the total and sets the
// e-Archive state; the client only shows them.
struct Invoice {
    std::optional<QString> id{};
    std::optional<bool> passive{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> contactId{};
    std::optional<QString> invoiceNumber{};
    std::optional<QString> contactName{};
    std::optional<DateTime> issueDate{};  // written as its calendar day
    std::optional<DateTime> dueDate{};    // written as its calendar day
    std::optional<QString> currency{};
    std::optional<QString> description{};
    std::optional<QString> syncStatus{};
    std::optional<QString> documentType{};
    std::optional<QString> gibPortalUuid{};
    std::optional<double> totalAmount{};
    std::vector<InvoiceItem> items{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};

    static constexpr const char* kSynced = "SYNCED";
    static constexpr const char* kFailed = "FAILED";
    static constexpr const char* kDraft = "DRAFT";

    // A new invoice: a new id, not passive, dated now, "TRY", "DRAFT", no lines,
    // audit times now and the signed-in user as author (none when nobody is).
    static Invoice create();

    // No defaults; a missing or null "items" reads as no lines. Throws
    // JsonError for a value of the wrong kind.
    static Invoice fromJson(const Json& json);
    // Present members only, in field order; the two dates as "YYYY-MM-DD".
    Json toJson() const;

    bool operator==(const Invoice& other) const {
        return this == &other || (id && other.id && *id == *other.id);
    }
};

// "YYYY-MM-DD" of the value's own calendar day, the year padded to four digits.
QString invoiceDayText(const DateTime& day);
