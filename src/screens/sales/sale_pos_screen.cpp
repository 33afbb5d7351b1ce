/*
 * Puts one sale together in a form, saves it as a draft and completes it, ending with a receipt.
 * The form's state is spread over the basket, the payment control, the notes field and
 * m_selectedCustomer; buildSale() gathers it together with the id kept in m_saved. saveDraft()
 * posts that and keeps the answer in m_saved, and completeSale() builds on it, so completing needs
 * a saved sale first. Customers arrive later than the rest, so the customer box is hidden behind a
 * progress bar until loadCustomers() has finished.
 */
#include "screens/sales/sale_pos_screen.h"

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_text_theme.h"
#include "controllers/sales/basket.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/product_lookup.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "widgets/alert_dialog.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_secondary_button.h"
#include "widgets/app_segmented_control.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/sales/basket_view.h"
#include "widgets/sales/sales_line_text.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/transparent_scroll.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The order must match the labels of the payment control, because the segment's index is used
// directly: 0 is CASH for "Nakit", 1 is CARD for "Kart", 2 is ON_ACCOUNT for "Cari".
const QStringList kPosMethods{QStringLiteral("CASH"), QStringLiteral("CARD"),
                              QStringLiteral("ON_ACCOUNT")};

ElidedLabel* posHeading(const QString& text) {
    return new ElidedLabel(text, AppTextStyles::sectionHeading(), 1);
}

ElidedLabel* receiptText(const QString& text, const char* name) {
    auto* label = new ElidedLabel(text, AppTextTheme::dialogContent(), 0);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

}  // namespace

// An empty method equals neither code, so it reads as cash, the same choice the form falls back
// to.
QString salePaymentLabel(const std::optional<QString>& method) {
    if (method == u"CARD") {
        return QStringLiteral("Kart");
    }
    if (method == u"ON_ACCOUNT") {
        return QStringLiteral("Cari/Veresiye");
    }
    return QStringLiteral("Nakit");
}

AlertDialog* saleReceiptDialog(const Sale& sale) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // Without a sale number, an id "a1b2c3d4-e5f6" gives "Satış #a1b2c3d4"; an id shorter than
    // eight characters is used whole.
    const QString number = sale.saleNumber
                               ? *sale.saleNumber
                               : QStringLiteral("Satış #") + sale.id.value_or(QString()).left(8);
    column->addWidget(receiptText(number, "receiptNumber"));
    for (const SaleItem& line : sale.items) {
        const QString text =
            line.productName.value_or(QString()) + QStringLiteral(" × ") +
            salesQuantityText(line.quantity) + QStringLiteral(" — ") +
            salesLineAmountText(line.lineTotal, line.quantity, line.unitPrice);
        column->addWidget(receiptText(text, "receiptLine"));
    }
    column->addWidget(new AppDivider);
    column->addWidget(receiptText(QStringLiteral("Toplam: ") + salesAmountText(sale.totalAmount),
                                  "receiptTotal"));
    column->addWidget(receiptText(QStringLiteral("Ödeme: ") + salePaymentLabel(sale.paymentMethod),
                                  "receiptPayment"));

    auto* dialog = new AlertDialog(QStringLiteral("Satış Tamamlandı"), content);
    dialog->setObjectName(QStringLiteral("saleReceipt"));
    // A tap beside the dialog must not close it: completeSale() waits for it to close before it
    // leaves the screen.
    dialog->setBarrierDismissible(false);
    auto* ok = new AppPrimaryButton(QStringLiteral("Tamam"), std::nullopt,
                                    [dialog] { dialog->dismiss(true); });
    ok->setObjectName(QStringLiteral("receiptOk"));
    dialog->addButton(ok);
    return dialog;
}

// Creates the widgets, fills them from the draft, then subscribes and starts loading the
// customers. The callbacks use widgets made further up, so the subscriptions have to stay below
// them.
SalePosScreen::SalePosScreen(std::optional<Sale> draft, QWidget* parent)
    : QWidget(parent)
    , m_sales(Registry::global().find<SaleController>())
    , m_customers(Registry::global().find<CustomerController>())
    , m_basket(new Basket(this))
    , m_saved(std::move(draft)) {
    setObjectName(QStringLiteral("salePosScreen"));
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(12);

    m_customersLoading = new LinearProgressBar(3);
    m_customersLoading->setObjectName(QStringLiteral("posCustomersLoading"));
    column->addWidget(m_customersLoading);
    m_customer = new AppDropdownField(QStringLiteral("Müşteri (opsiyonel — boşsa Perakende Müşteri)"));
    m_customer->setObjectName(QStringLiteral("posCustomer"));
    m_customer->hide();
    column->addWidget(m_customer);
    // QComboBox sends activated only for a choice made by the user, so the index set in
    // showCustomers() does not come back here.
    connect(m_customer->comboBox(), &QComboBox::activated, this, [this](int index) {
        const auto& customers = m_customers.customers();
        // Entry 0 is the sale without a named customer, which shifts the rest by one: entry 3 is
        // customers.at(2). Entry 0, or an index beyond the list, clears the selection.
        if (index >= 1 && size_t(index) <= customers.size()) {
            m_selectedCustomer = customers.at(index - 1);
        } else {
            m_selectedCustomer.reset();
        }
    });

    column->addWidget(posHeading(QStringLiteral("Ödeme Yöntemi")));
    // indexOf() gives -1 for a missing or unknown method, and max() lifts that to 0, cash. A draft
    // with ON_ACCOUNT starts at segment 2.
    const int method = m_saved ? std::max<int>(0, kPosMethods.indexOf(m_saved->paymentMethod.value_or(
                                                      QString())))
                               : 0;
    m_payment = new AppSegmentedControl(
        {QStringLiteral("Nakit"), QStringLiteral("Kart"), QStringLiteral("Cari")}, method);
    m_payment->setObjectName(QStringLiteral("posPayment"));
    column->addWidget(m_payment, 0, Qt::AlignLeft);
    auto* note = new ElidedLabel(QStringLiteral("Not: ödeme yöntemi şu an yalnızca bilgi amaçlıdır, "
                                                "gerçek bir tahsilat bu ekrana bağlı değildir."),
                                 AppTextStyles::caption(), 0);
    note->setObjectName(QStringLiteral("posPaymentNote"));
    column->addWidget(note);

    AppFormFieldOptions notes;
    notes.maxLines = 2;
    m_notes = new AppFormField(nullptr, QStringLiteral("Notlar"), notes);
    m_notes->setObjectName(QStringLiteral("posNotes"));
    column->addWidget(m_notes);

    m_lookup = new ProductLookup(m_sales, *m_basket);
    column->addWidget(m_lookup);

    column->addWidget(posHeading(QStringLiteral("Sepet")));
    column->addWidget(new BasketView(*m_basket, QStringLiteral("Sepet boş.")));
    column->addWidget(new BasketTotalRow(*m_basket));

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_save = new AppSecondaryButton(QStringLiteral("Taslak Kaydet"), std::nullopt,
                                    [this] { return saveTapped(); });
    m_save->setObjectName(QStringLiteral("posSave"));
    m_complete =
        new AppPrimaryButton(QStringLiteral("Satışı Tamamla"), AppIcons::glyph(u"point_of_sale"),
                             [this] { return completeSale(); }, true);
    m_complete->setObjectName(QStringLiteral("posComplete"));
    buttons->addWidget(m_save, 1);
    buttons->addWidget(m_complete, 2);
    column->addLayout(buttons);
    column->addStretch(1);

    m_scaffold = new AppScreenScaffold(QStringLiteral("Satış (POS)"),
                                       makeTransparentScroll(suitableWidthColumn(content)));
    m_scaffold->setShowBack(true);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);

    // Lines and notes can be restored at once; the draft's customer has to wait for the customer
    // list.
    if (m_saved) {
        m_basket->setLines(m_saved->items);
        m_notes->setText(m_saved->notes.value_or(QString()));
    }
    m_customers.customers().subscribe(this, [this] { showCustomers(); });
    m_sales.isCompleting.subscribe(this, [this] { refreshButtons(); });
    refreshButtons();
    // Only the id is handed over, because the customer it belongs to is looked up once the list is
    // there.
    loadCustomers(m_saved ? m_saved->customerId : std::nullopt);
}

// An index outside the list, such as -1 for no segment, gives CASH.
QString SalePosScreen::paymentMethod() const {
    return kPosMethods.value(m_payment->currentIndex(), kPosMethods.front());
}

// Waits for the customers, then selects the draft's one. The id is taken by value so that it lives
// on in the coroutine during the wait; MountGuard tells whether the screen does too.
QCoro::Task<> SalePosScreen::loadCustomers(std::optional<QString> customerId) {
    MountGuard guard(this);
    CustomerController& customers = m_customers;
    QWidget* context = this;
    co_await customers.ensureLoaded(context);
    if (!guard) {
        co_return;
    }
    if (customerId) {
        for (const Customer& customer : m_customers.customers().items()) {
            if (customer.id == customerId) {
                // A copy, so the selection does not point into a list that may be replaced.
                m_selectedCustomer = customer;
                break;
            }
        }
    }
    // Cleared whether or not a customer was found, and before showCustomers(), which reads it to
    // swap the progress bar for the box.
    m_customersLoadingFlag = false;
    showCustomers();
}

// Refills the box from the controller's list and finds the selected customer again by id, since a
// changed list can move them to another entry. Runs after loading and on each change of the list.
void SalePosScreen::showCustomers() {
    m_customersLoading->setVisible(m_customersLoadingFlag);
    m_customer->setVisible(!m_customersLoadingFlag);
    QComboBox* box = m_customer->comboBox();
    // Keeps the box silent until the method returns; clearing, refilling and setting the index
    // would otherwise report changes the user did not make.
    const QSignalBlocker quiet(box);
    box->clear();
    box->addItem(QStringLiteral("— Perakende Müşteri —"));
    // 0 stands for no match and is also the entry without a customer. Counting starts at 1 behind
    // it, so a match on the second customer gives entry 2; once set, a later customer with the
    // same id does not replace it.
    int current = 0;
    int at = 1;
    for (const Customer& customer : m_customers.customers().items()) {
        box->addItem(customer.name.value_or(QString()));
        if (m_selectedCustomer && customer.id == m_selectedCustomer->id && current == 0) {
            current = at;
        }
        ++at;
    }
    // The selected customer is not in the list. Dropping the selection keeps buildSale() in step
    // with the box, which now shows "Perakende Müşteri".
    if (current == 0) {
        m_selectedCustomer.reset();
    }
    box->setCurrentIndex(current);
}

// Brings both buttons in line with m_saving and the controller's isCompleting. saveDraft() calls
// it by hand because m_saving is a plain flag, while isCompleting is subscribed to.
void SalePosScreen::refreshButtons() {
    m_save->setText(m_saving ? QStringLiteral("Kaydediliyor...") : QStringLiteral("Taslak Kaydet"));
    // The button's own busy state counts too, so it is not enabled while its tap handler is still
    // running.
    m_save->setEnabled(!m_saving && !m_save->isBusy());
    const bool completing = m_sales.isCompleting();
    m_complete->setText(completing ? QStringLiteral("Tamamlanıyor...")
                                   : QStringLiteral("Satışı Tamamla"));
    if (completing) {
        m_complete->setEnabled(false);
    }
}

// Collects the form into a sale ready to post. Status, number and total are not set here.
Sale SalePosScreen::buildSale() const {
    Sale fields;
    fields.id = m_saved ? m_saved->id : std::nullopt;
    fields.customerId = m_selectedCustomer ? m_selectedCustomer->id : std::nullopt;
    // The form has no field for the order, so it is carried over from the saved sale; otherwise
    // the next save would post the sale without it.
    fields.orderId = m_saved ? m_saved->orderId : std::nullopt;
    fields.items = m_basket->saleItems();
    // Notes made only of spaces count as none and leave the field unset.
    const QString notes = m_notes->text().trimmed();
    if (!notes.isEmpty()) {
        fields.notes = notes;
    }
    fields.paymentMethod = paymentMethod();
    return Sale::create(std::move(fields));
}

// Posts the form and keeps the answer. The empty basket is turned away before m_saving is set, so
// that early return has no flag to reset.
QCoro::Task<std::optional<Sale>> SalePosScreen::saveDraft() {
    if (m_basket->isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Sepet boş, ürün ekleyin."), true);
        co_return std::nullopt;
    }
    m_saving = true;
    refreshButtons();
    MountGuard guard(this);
    SaleController& sales = m_sales;
    QWidget* context = this;
    // A snapshot: changes made in the form while the save is under way are not part of it and need
    // another save.
    Sale sale = buildSale();
    std::optional<Sale> saved = co_await sales.saveRecord(context, sale);
    // When the screen is gone its members stay untouched, but the result is still returned to the
    // caller.
    if (guard) {
        m_saving = false;
        refreshButtons();
        if (saved) {
            // From here on buildSale() uses the id that came back. After a failed save m_saved
            // keeps its former value.
            m_saved = saved;
            showCustomSnackBar(this, QStringLiteral("Sepet kaydedildi."));
        }
    }
    co_return saved;
}

// Gives the button a task without a result; saveDraft() has already shown its message, so the
// returned sale is dropped.
QCoro::Task<> SalePosScreen::saveTapped() {
    co_await saveDraft();
}

// Saves, completes, shows the receipt and leaves, stopping at the first step that yields nothing.
// The screen then stays open with the form as it was.
QCoro::Task<> SalePosScreen::completeSale() {
    MountGuard guard(this);
    // A saved sale with an emptied basket skips the save, which would refuse it. With nothing
    // saved and an empty basket, saveDraft() is still called, shows its message and returns none,
    // which ends the attempt.
    if (!m_saved || !m_basket->isEmpty()) {
        const std::optional<Sale> saved = co_await saveDraft();
        if (!guard || !saved) {
            co_return;
        }
    }
    SaleController& sales = m_sales;
    QWidget* context = this;
    // m_saved is set on both ways here: it was there before, or the save that just succeeded has
    // filled it.
    const QString id = m_saved->id.value_or(QString());
    const std::optional<Sale> completed = co_await sales.complete(context, id);
    if (!guard || !completed) {
        co_return;
    }
    // Made from the sale that complete() returned, not from the form, so it shows the finished
    // record.
    AlertDialog* receipt = saleReceiptDialog(*completed);
    co_await DialogHost::open(context, receipt);
    if (!guard) {
        co_return;
    }
    // The true is what SalePage::openInPointOfSale() waits for in order to reload its list.
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pop(true);
    }
}
