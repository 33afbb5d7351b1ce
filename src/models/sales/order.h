#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "util/date_time.h"
#include "util/json.h"

// One line of a customer order.
struct OrderItem {
    std::optional<QString> id{};
    std::optional<QString> orderId{};      // filled by the server
    std::optional<QString> productType{};  // "ASSET" for equipment, else a stock item
    std::optional<QString> productId{};
    std::optional<QString> productName{};
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};  // Turkish lira
    std::optional<double> vatRate{};    // percent

    // A new line: a fresh id, quantity 1 and VAT 20 unless given.
    static OrderItem create(OrderItem fields);
    static OrderItem fromJson(const Json& json);
    Json toJson() const;
};

// A customer order; the server numbers it, totals it and sets its status
// ("PENDING", "RESERVED", "FULFILLED", "CANCELLED").
struct Order {
    std::optional<QString> id{};
    std::optional<QString> corporationId{};
    std::optional<QString> businessId{};
    std::optional<QString> customerId{};
    std::optional<QString> orderNumber{};
    std::optional<DateTime> orderDate{};
    std::optional<QString> status{};
    std::optional<double> totalAmount{};
    std::optional<QString> saleId{};
    std::optional<QString> notes{};
    std::vector<OrderItem> items{};
    std::optional<DateTime> createTime{};
    std::optional<DateTime> updateTime{};
    std::optional<QString> createdBy{};
    std::optional<QString> updatedBy{};
    std::optional<bool> passive{};

    // The given fields with the defaults of a record made here (a new id, now
    // as order date and times, not passive, the signed-in user as author).
    static Order create(Order fields);
    // No defaults; throws JsonError for a value of the wrong kind.
    static Order fromJson(const Json& json);
    // Keys in the server's order; a field without a value is left out, the
    // lines always written.
    Json toJson() const;
};
