#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

#include "models/sales/customer.h"
#include "models/sales/order.h"

// How an order reads on its card and in its sheet.
namespace OrderTexts {

// "Rezerve", "Karşılandı", "İptal"; "Beklemede" for any other status or none.
QString statusLabel(const std::optional<QString>& status);
// The badge colour of the status, for the theme shown now.
QColor statusColor(const std::optional<QString>& status);

// "Müşteri seçilmedi" without a customer; the listed customer's name, or
// "Müşteri" when none is listed with that id or it has no name.
QString customerName(const Order& order, const std::vector<Customer>& customers);
// "2024-03-05 · 1234.50 TRY" (no date: " · 1234.50 TRY").
QString subtitle(const Order& order);

// Whole quantities without decimals, others with two: "2", "2.50".
QString quantityText(const std::optional<double>& quantity);
// Quantity × unit price with two decimals, a missing value counting as 0.
QString lineAmountText(const OrderItem& item);
// The amount with two decimals and a point, no grouping ("1234.50").
QString moneyText(const std::optional<double>& amount);

}  // namespace OrderTexts
