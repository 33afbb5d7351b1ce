/*
 * Turns an order's raw fields into the words and colours shown for it. Status code, customer and
 * date are resolved here, while quantities and amounts pass through to the shared sales line
 * functions, so orders follow the same number rules as those. Missing values get a fallback text
 * or count as zero.
 */
#include "widgets/sales/order_texts.h"

#include "config/app_colors.h"
#include "config/theme_resolver.h"
#include "util/turkish_format.h"
#include "widgets/sales/sales_line_text.h"

namespace {

constexpr QRgb kOrderBlueGrey = 0xFF78909C;
constexpr QRgb kOrderSlate = 0xFF64748B;
constexpr QRgb kOrderRed = 0xFFF44336;

}  // namespace

namespace OrderTexts {

QString statusLabel(const std::optional<QString>& status) {
    const QString code = status.value_or(QString());
    if (code == u"RESERVED") {
        return QStringLiteral("Rezerve");
    }
    if (code == u"FULFILLED") {
        return QStringLiteral("Karşılandı");
    }
    if (code == u"CANCELLED") {
        return QStringLiteral("İptal");
    }
    // PENDING, an absent status and a code not listed above all end here, so an unknown code still
    // gets a label; statusColor falls through in the same way.
    return QStringLiteral("Beklemede");
}

QColor statusColor(const std::optional<QString>& status) {
    const QString code = status.value_or(QString());
    if (code == u"RESERVED") {
        return QColor::fromRgba(AppColors::kAccentCyan);
    }
    if (code == u"FULFILLED") {
        return QColor::fromRgba(AppColors::kSuccess);
    }
    if (code == u"CANCELLED") {
        return QColor::fromRgba(kOrderRed);
    }
    // Only this fallback colour depends on the theme, so it has to be asked for again after a
    // theme change.
    return QColor::fromRgba(isDarkNow() ? kOrderBlueGrey : kOrderSlate);
}

QString customerName(const Order& order, const std::vector<Customer>& customers) {
    if (!order.customerId) {
        return QStringLiteral("Müşteri seçilmedi");
    }
    for (const Customer& customer : customers) {
        if (customer.id == order.customerId) {
            const QString name = customer.name.value_or(QString());
            return name.isEmpty() ? QStringLiteral("Müşteri") : name;
        }
    }
    return QStringLiteral("Müşteri");
}

QString subtitle(const Order& order) {
    const QString date = order.orderDate ? TurkishFormat::date(*order.orderDate) : QString();
    return date + QStringLiteral(" · ") + moneyText(order.totalAmount);
}

QString quantityText(const std::optional<double>& quantity) {
    return salesQuantityText(quantity);
}

QString lineAmountText(const OrderItem& item) {
    // No line total is passed, which makes the shared function multiply: 3 at 2.50 gives 7.50.
    return salesLineAmountText(std::nullopt, item.quantity, item.unitPrice);
}

QString moneyText(const std::optional<double>& amount) {
    return salesAmountText(amount);
}

}  // namespace OrderTexts
