/*
 * Offers three ways to put a product into the basket: a typed code, a scanned barcode or a pick
 * from the stock list. Each way ends in a text that goes to lookUp(), which asks the sale
 * controller for the product and adds it to the basket, so the basket's rules apply to all three
 * alike. Each step waits as a coroutine, and the widget is used again only if the mount guard
 * still holds.
 */
#include "screens/sales/product_lookup.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/sales/basket.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/barcode_scanner_screen.h"
#include "screens/sales/inventory_item_picker.h"
#include "util/mount_guard.h"
#include "widgets/app_form_field.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_secondary_button.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/elided_label.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/snack_bars.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

ProductLookup::ProductLookup(SaleController& sales, Basket& basket, QWidget* parent)
    : QWidget(parent), m_sales(sales), m_basket(basket) {
    setObjectName(QStringLiteral("productLookup"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        new ElidedLabel(QStringLiteral("Ürün Ekle"), AppTextStyles::sectionHeading(), 1));

    m_code = new AppFormField(nullptr, QStringLiteral("Barkod / Seri No / Stok Kodu"));
    m_code->setObjectName(QStringLiteral("lookupCode"));
    // Enter looks up even while the controls wait for an earlier lookup.
    connect(m_code->lineEdit(), &QLineEdit::returnPressed, this, [this] { searchByCode(); });
    m_search = new AppIconAction(
        AppIcons::kSearch, [] { return AppTokens::accentReadable(); }, [this] { searchByCode(); },
        QStringLiteral("Ara"));
    m_search->setObjectName(QStringLiteral("lookupSearch"));
    m_scan = new AppIconAction(
        AppIcons::glyph(u"qr_code_scanner").value_or(0), [] { return AppTokens::accentReadable(); },
        [this] { scanBarcode(); }, QStringLiteral("Barkod Tara"));
    m_scan->setObjectName(QStringLiteral("lookupScan"));
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(m_code, 1);
    row->addWidget(m_search, 0, Qt::AlignTop);
    row->addWidget(m_scan, 0, Qt::AlignTop);
    column->addLayout(row);

    m_pick = new AppSecondaryButton(QStringLiteral("Listeden Seç"), AppIcons::kListAlt,
                                    [this] { pickFromList(); });
    m_pick->setObjectName(QStringLiteral("lookupPick"));
    column->addWidget(m_pick);

    // Both icons follow the controller's flag and not a local one, so a lookup started elsewhere
    // on the same controller disables them too.
    m_sales.isScanning.subscribe(this, [this](bool scanning) {
        m_search->setEnabled(!scanning);
        m_scan->setEnabled(!scanning);
    });
}

// The code is taken by value, so the coroutine owns it across the wait. The result is false when
// no product came back or the widget is gone. It is true once a product was found, even if the
// basket refused it as equipment already in.
QCoro::Task<bool> ProductLookup::lookUp(QString code) {
    MountGuard guard(this);
    SaleController& sales = m_sales;
    QWidget* context = this;
    const std::optional<ScannedProduct> product = co_await sales.scan(context, code);
    if (!guard || !product) {
        co_return false;
    }
    if (m_basket.add(*product) == Basket::Added::EquipmentAlreadyIn) {
        showCustomSnackBar(this, Basket::kEquipmentAlreadyIn, true);
    }
    co_return true;
}

QCoro::Task<> ProductLookup::searchByCode() {
    const QString code = m_code->text().trimmed();
    if (code.isEmpty()) {
        co_return;
    }
    MountGuard guard(this);
    const bool found = co_await lookUp(code);
    // The field is emptied after a hit, ready for the next code. After a miss the text stays, so
    // the user can correct it.
    if (guard && found) {
        m_code->setText(QString());
    }
}

QCoro::Task<> ProductLookup::scanBarcode() {
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    MountGuard guard(this);
    auto* route = new OskendalePageRoute(new BarcodeScannerScreen);
    const QVariant scanned = co_await navigator->push(route);
    // Closing the scanner without a code gives a value that converts to an empty string, and
    // nothing is looked up.
    const QString code = scanned.toString();
    if (!guard || code.isEmpty()) {
        co_return;
    }
    co_await lookUp(code);
}

QCoro::Task<> ProductLookup::pickFromList() {
    MountGuard guard(this);
    QWidget* context = this;
    const std::optional<InventoryItem> item = co_await showInventoryItemPicker(context);
    if (!guard || !item || !item->id) {
        co_return;
    }
    // The id is looked up and not the barcode, since the picker also lists items that have none.
    const QString id = *item->id;
    co_await lookUp(id);
}
