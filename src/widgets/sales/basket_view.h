#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>

class AppEmptyState;
class AppFormField;
class Basket;
class ElidedLabel;
class QVBoxLayout;

// The lines of a basket, one row each in basket order: the product name,
// "Adet", "Fiyat" and "KDV %" fields and a red remove control; the empty
// state when there are none. Every keystroke goes to the basket; a row and
// its fields belong to their line for its whole life, so removing a line
// never moves a text to another one. Equipment's "Adet" cannot be edited.
// Row children: "basketLineName", "basketQuantity", "basketPrice",
// "basketVat", "basketRemove"; rows are "basketLine".
class BasketView : public QWidget {
    Q_OBJECT

public:
    BasketView(Basket& basket, const QString& emptyText, QWidget* parent = nullptr);

    // The row of the line with this key; none when it is not shown.
    QWidget* row(std::uint64_t key) const;
    AppEmptyState* emptyState() const { return m_empty; }

private:
    void sync();
    QWidget* makeRow(std::uint64_t key);

    Basket& m_basket;
    QVBoxLayout* m_rows;
    AppEmptyState* m_empty;
    std::map<std::uint64_t, QPointer<QWidget>> m_rowsByKey;
};

// "Toplam" with the basket's total ("1234.50 TRY", "basketTotal") at the
// other end, following every change.
class BasketTotalRow : public QWidget {
    Q_OBJECT

public:
    explicit BasketTotalRow(Basket& basket, QWidget* parent = nullptr);

    ElidedLabel* amountLabel() const { return m_amount; }

private:
    ElidedLabel* m_amount;
};
