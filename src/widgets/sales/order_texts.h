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
// "05.03.2024 · 1.234,50 ₺" (no date: " · 1.234,50 ₺").
QString subtitle(const Order& order);

// Whole quantities without decimals, others with up to two: "2", "2,5".
QString quantityText(const std::optional<double>& quantity);
// Quantity × unit price as money, a missing value counting as 0.
QString lineAmountText(const OrderItem& item);
// The amount as money ("1.234,50 ₺").
QString moneyText(const std::optional<double>& amount);

}  // namespace OrderTexts
