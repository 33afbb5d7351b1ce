#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/sales/order.h"
#include "models/sales/sale.h"
#include "models/sales/scanned_product.h"
#include "util/decimal.h"

// One line of a basket: the fields sale and order lines share, plus the
// owner's id and the server's line total, which are carried back unchanged.
struct BasketLine {
    std::uint64_t key = 0;  // the basket's own handle; never sent
    std::optional<QString> id{};
    std::optional<QString> ownerId{};  // saleId or orderId
    std::optional<QString> productType{};
    std::optional<QString> productId{};
    std::optional<QString> productName{};
    std::optional<double> quantity{};
    std::optional<double> unitPrice{};
    std::optional<double> vatRate{};
    std::optional<double> lineTotal{};

    // A piece of equipment is sold once: its quantity stays as it is.
    bool isEquipment() const { return productType == ScannedProduct::kAsset; }
};

// The lines of a sale or an order being put together, in the order of
// adding. Each line keeps its key for its whole life, so a view can tie its
// fields to it whatever is added or removed around it.
class Basket : public QObject {
    Q_OBJECT

public:
    enum class Field { Quantity, UnitPrice, VatRate };
    enum class Added { NewLine, Raised, EquipmentAlreadyIn };

    static inline const QString kEquipmentAlreadyIn = QStringLiteral("Bu demirbaş zaten sepette.");

    explicit Basket(QObject* parent = nullptr);

    const std::vector<BasketLine>& lines() const { return m_lines; }
    bool isEmpty() const { return m_lines.empty(); }
    const BasketLine* line(std::uint64_t key) const;

    // The first line of the same productId (two missing ids are the same)
    // gains one unit; equipment already in is left alone. Otherwise a new
    // line of one unit at the product's price (0 without one), 20 % VAT and
    // a fresh id.
    Added add(const ScannedProduct& product);
    void remove(std::uint64_t key);

    // One keystroke's text: a number the Turkish way ("1,5", "1.500"), or with
    // a point, an optional leading minus and exponent; blanks around it.
    // Anything else, and a value the total could not hold, keeps the line's
    // value; false then.
    bool setFieldText(std::uint64_t key, Field field, QStringView text);

    // Σ quantity × unit price, a missing value counting 0; no VAT, no rounding.
    Decimal total() const;
    // "1234.50 TRY".
    QString totalText() const;

    void setLines(const std::vector<SaleItem>& items);
    void setLines(const std::vector<OrderItem>& items);
    std::vector<SaleItem> saleItems() const;
    std::vector<OrderItem> orderItems() const;

    // What a field shows: the value (quantity 1, price 0, VAT 20 when
    // missing) the Turkish way without trailing zeros ("3", "1,5", "1.500").
    static QString fieldText(const BasketLine& line, Field field);

Q_SIGNALS:
    // A line came or went.
    void linesChanged();
    // A repeated add raised this line's quantity.
    void quantityRaised(std::uint64_t key);
    // Any value that counts in the total changed.
    void totalChanged();

private:
    BasketLine* find(std::uint64_t key);
    void append(BasketLine line);

    std::vector<BasketLine> m_lines;
    std::uint64_t m_nextKey = 1;
};
