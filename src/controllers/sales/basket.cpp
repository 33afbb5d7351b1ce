/*
 * Holds the sale or order being put together as one vector of lines, filled from stored items or
 * scanned products and turned back into items on request. Callers address a line by the key that
 * append gives it, since positions shift on removal. Sums run in Decimal, and signals go out after
 * the vector is updated, so a slot reads the new state.
 */
#include "controllers/sales/basket.h"


#include <cmath>

#include "util/decimal.h"
#include "util/number_text.h"
#include "util/turkish_format.h"
#include "util/uuid.h"

namespace {

// Enough for any price a user types; the field shows no trailing zeros.
constexpr int kFieldDecimals = 10;

Decimal basketAmount(const BasketLine& line) {
    return Decimal::fromDouble(line.quantity.value_or(0)) *
           Decimal::fromDouble(line.unitPrice.value_or(0));
}

// Can raise DecimalRangeError, which setFieldText uses to test whether a new value fits.
Decimal basketSum(const std::vector<BasketLine>& lines) {
    Decimal sum;
    for (const BasketLine& line : lines) {
        sum += basketAmount(line);
    }
    return sum;
}

// Returns a reference into the line, so setFieldText can write a value and put the old one back
// through the same slot.
std::optional<double>& basketValue(BasketLine& line, Basket::Field field) {
    switch (field) {
    case Basket::Field::Quantity:
        return line.quantity;
    case Basket::Field::UnitPrice:
        return line.unitPrice;
    case Basket::Field::VatRate:
        break;
    }
    return line.vatRate;
}

// Works for SaleItem and OrderItem because both name the shared fields alike; what differs, the
// owner's id and the line total, comes in as arguments. The key stays 0 until append sets it.
template <typename Item>
BasketLine basketLineOf(const Item& item, const std::optional<QString>& ownerId,
                        const std::optional<double>& lineTotal) {
    BasketLine line;
    line.id = item.id;
    line.ownerId = ownerId;
    line.productType = item.productType;
    line.productId = item.productId;
    line.productName = item.productName;
    line.quantity = item.quantity;
    line.unitPrice = item.unitPrice;
    line.vatRate = item.vatRate;
    line.lineTotal = lineTotal;
    return line;
}

// Reverses basketLineOf for the shared fields. The key is left out, and the callers fill in the
// owner's id and, for sales, the line total.
template <typename Item>
Item basketItemOf(const BasketLine& line) {
    Item item;
    item.id = line.id;
    item.productType = line.productType;
    item.productId = line.productId;
    item.productName = line.productName;
    item.quantity = line.quantity;
    item.unitPrice = line.unitPrice;
    item.vatRate = line.vatRate;
    return item;
}

}  // namespace

Basket::Basket(QObject* parent) : QObject(parent) {}

const BasketLine* Basket::line(std::uint64_t key) const {
    for (const BasketLine& line : m_lines) {
        if (line.key == key) {
            return &line;
        }
    }
    return nullptr;
}

// Reuses the const lookup. The pointer holds only until m_lines next grows or shrinks.
BasketLine* Basket::find(std::uint64_t key) {
    return const_cast<BasketLine*>(std::as_const(*this).line(key));
}

// Keys count up from 1 and are not reused, even after setLines clears the lines, so a key kept
// from a removed line finds nothing rather than another line.
void Basket::append(BasketLine line) {
    line.key = m_nextKey++;
    m_lines.push_back(std::move(line));
}

Basket::Added Basket::add(const ScannedProduct& product) {
    for (BasketLine& line : m_lines) {
        if (line.productId != product.productId) {
            continue;
        }
        if (line.isEquipment()) {
            return Added::EquipmentAlreadyIn;
        }
        line.quantity = line.quantity.value_or(0) + 1;
        // No linesChanged here: the set of lines is the same, and the key tells a view which
        // quantity to refresh.
        Q_EMIT quantityRaised(line.key);
        Q_EMIT totalChanged();
        return Added::Raised;
    }
    BasketLine line;
    line.id = generateUUID();
    line.productType = product.productType;
    line.productId = product.productId;
    line.productName = product.name;
    line.quantity = 1.0;
    line.unitPrice = product.salePrice.value_or(0);
    line.vatRate = 20.0;
    append(std::move(line));
    Q_EMIT linesChanged();
    Q_EMIT totalChanged();
    return Added::NewLine;
}

void Basket::remove(std::uint64_t key) {
    const auto at = std::find_if(m_lines.begin(), m_lines.end(),
                                 [key](const BasketLine& line) { return line.key == key; });
    if (at == m_lines.end()) {
        return;
    }
    m_lines.erase(at);
    Q_EMIT linesChanged();
    Q_EMIT totalChanged();
}

// Tries the value in place: the new number is written, the whole basket is summed, and the old
// value returns if the sum is out of range. An unknown key or unreadable text changes nothing.
bool Basket::setFieldText(std::uint64_t key, Field field, QStringView text) {
    BasketLine* line = find(key);
    // Typed the Turkish way ("1,5", "1.500"); a point decimal or exponent still reads.
    std::optional<double> value = NumberText::readTurkish(text);
    // The Turkish reading goes first, so "1.500" gives 1500 and not 1.5; only text it rejects is
    // read with a decimal point.
    if (!value) {
        value = NumberText::readFloat(text);
    }
    if (!line || !value) {
        return false;
    }
    std::optional<double>& slot = basketValue(*line, field);
    // An empty slot is remembered as empty, so undoing the write does not turn a missing value
    // into 0.
    const std::optional<double> before = slot;
    slot = value;
    try {
        (void)basketSum(m_lines);
    } catch (const DecimalRangeError&) {
        // A value the total cannot hold would leave the screen without one.
        slot = before;
        return false;
    }
    // basketAmount leaves VAT out, so a changed rate does not move the total.
    if (field != Field::VatRate) {
        Q_EMIT totalChanged();
    }
    return true;
}

Decimal Basket::total() const {
    return basketSum(m_lines);
}

QString Basket::totalText() const {
    return TurkishFormat::money(total());
}

// Each item gets a fresh key, so keys of the earlier lines stop resolving. The signals wait until
// the loop is done, so no slot sees a half-filled basket.
void Basket::setLines(const std::vector<SaleItem>& items) {
    m_lines.clear();
    for (const SaleItem& item : items) {
        append(basketLineOf(item, item.saleId, item.lineTotal));
    }
    Q_EMIT linesChanged();
    Q_EMIT totalChanged();
}

void Basket::setLines(const std::vector<OrderItem>& items) {
    m_lines.clear();
    for (const OrderItem& item : items) {
        append(basketLineOf(item, item.orderId, std::nullopt));
    }
    Q_EMIT linesChanged();
    Q_EMIT totalChanged();
}

std::vector<SaleItem> Basket::saleItems() const {
    std::vector<SaleItem> items;
    for (const BasketLine& line : m_lines) {
        SaleItem item = basketItemOf<SaleItem>(line);
        item.saleId = line.ownerId;
        item.lineTotal = line.lineTotal;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<OrderItem> Basket::orderItems() const {
    std::vector<OrderItem> items;
    for (const BasketLine& line : m_lines) {
        OrderItem item = basketItemOf<OrderItem>(line);
        item.orderId = line.ownerId;
        items.push_back(std::move(item));
    }
    return items;
}

QString Basket::fieldText(const BasketLine& line, Field field) {
    double value = 0;
    switch (field) {
    case Field::Quantity:
        value = line.quantity.value_or(1);
        break;
    case Field::UnitPrice:
        value = line.unitPrice.value_or(0);
        break;
    case Field::VatRate:
        value = line.vatRate.value_or(20);
        break;
    }
    return TurkishFormat::numberUpToOrPlain(value, kFieldDecimals);
}
