#pragma once

#include <QCoroTask>
#include <QString>
#include <QWidget>

class AppFormField;
class AppIconAction;
class AppSecondaryButton;
class Basket;
class SaleController;

// "Ürün Ekle": a product looked up by a typed code ("Ara" or Enter), by the
// camera ("Barkod Tara", the scanner page pushed over the enclosing
// navigator) or from the stock-item picker ("Listeden Seç", by the item's
// id) goes into the basket; repeated equipment shows "Bu demirbaş zaten
// sepette.". The lookup controls are disabled while the sale controller
// looks something up; Enter looks up even then. Messages go over this widget
// while it is shown; a found typed code leaves the field, one not found stays.
class ProductLookup : public QWidget {
    Q_OBJECT

public:
    ProductLookup(SaleController& sales, Basket& basket, QWidget* parent = nullptr);

    AppFormField* codeField() const { return m_code; }
    AppIconAction* searchAction() const { return m_search; }
    AppIconAction* scanAction() const { return m_scan; }
    AppSecondaryButton* pickButton() const { return m_pick; }

    QCoro::Task<> searchByCode();
    QCoro::Task<> scanBarcode();
    QCoro::Task<> pickFromList();

private:
    // Looks `code` up and puts the product into the basket; whether one came.
    QCoro::Task<bool> lookUp(QString code);

    SaleController& m_sales;
    Basket& m_basket;
    AppFormField* m_code;
    AppIconAction* m_search;
    AppIconAction* m_scan;
    AppSecondaryButton* m_pick;
};
