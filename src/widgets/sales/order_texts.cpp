#include "widgets/sales/order_texts.h"

#include "config/app_colors.h"
#include "config/theme_resolver.h"
#include "util/decimal.h"
#include "util/turkish_format.h"
#include "widgets/sales/sales_line_text.h"

namespace {

constexpr QRgb kOrderBlueGrey = 0xFF78909C;
constexpr QRgb kOrderSlate = 0xFF64748B;
constexpr QRgb kOrderRed = 0xFFF44336;

// Money beyond the exact type's range still gets a text.
QString orderMoneyText(double value) {
    try {
        return TurkishFormat::money(value);
    } catch (const DecimalRangeError&) {
        return QString::number(value, 'f', 2) + QStringLiteral(" ₺");
    }
}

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
    try {
        const Decimal amount = Decimal::fromDouble(item.quantity.value_or(0)) *
                               Decimal::fromDouble(item.unitPrice.value_or(0));
        return TurkishFormat::money(amount);
    } catch (const DecimalRangeError&) {
        return orderMoneyText(item.quantity.value_or(0) * item.unitPrice.value_or(0));
    }
}

QString moneyText(const std::optional<double>& amount) {
    return salesAmountText(amount);
}

}  // namespace OrderTexts
