#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

// One line of a sale.
struct SaleItem {
    std::optional<QString> id{};
    std::optional<QString> saleId{};       // filled by the server
    std::optional<QString> productType{};  // "ASSET" for equipment, else a stock item
    std::optional<QString> productId{};
    std::optional<QString> productName{};
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};  // Turkish lira
    std::optional<double> vatRate{};    // percent
    std::optional<double> lineTotal{};  // the server's; never set here

    // A new line: a fresh id, quantity 1 and VAT 20 unless given.
    static SaleItem create(SaleItem fields);
    static SaleItem fromJson(const Json& json);
    Json toJson() const;
};

// A point-of-sale sale; the server numbers, totals and completes it
// ("DRAFT", "COMPLETED", "CANCELLED").
struct Sale {
    static inline const QString kCash = QStringLiteral("CASH");

    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> customerId{};  // none for an anonymous sale
    std::optional<QString> orderId{};
    std::optional<QString> saleNumber{};
    std::optional<DateTime> saleDate{};
    std::optional<QString> paymentMethod{};  // "CASH", "CARD", "ON_ACCOUNT"
    std::optional<QString> status{};
    std::optional<double> totalAmount{};
    std::optional<QString> invoiceId{};
    std::optional<QString> revenueTrackingId{};
    std::optional<QString> notes{};
    std::vector<SaleItem> items{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};

    // The given fields with the defaults of a record made here (a new id, now
    // as sale date and times, cash, not passive, the signed-in user as author).
    static Sale create(Sale fields);
    // No defaults; throws JsonError for a value of the wrong kind.
    static Sale fromJson(const Json& json);
    // Keys in the server's order; a field without a value is left out, the
    // lines always written.
    Json toJson() const;
};
