/*
 * Builds the form for a new order and sends it. The constructor lays out a customer box, a notes
 * field and the save button, then starts the customer load; the box is refilled from the customer
 * controller's list on each notice that its records changed. submit() puts the lines, the chosen
 * customer and the notes into one order, hands it to the order controller and closes the form with
 * true if an order comes back. The waits are coroutines that can outlast the form, so members are
 * touched after one only while the mount guard holds.
 */
#include "screens/sales/order_form_screen.h"

#include <QComboBox>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/app_text_styles.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "controllers/sales/sale_controller.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/uuid.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_form_field.h"
#include "widgets/app_navigator.h"
#include "widgets/app_primary_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/elided_label.h"
#include "widgets/linear_progress_bar.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/transparent_scroll.h"

namespace {

const QString kOrderSaveText = QStringLiteral("Siparişi Kaydet");
const QString kOrderSavingText = QStringLiteral("Kaydediliyor...");

ElidedLabel* formHeading(const QString& text) {
    return new ElidedLabel(text, AppTextStyles::sectionHeading(), 1);
}

}  // namespace

OrderFormScreen::OrderFormScreen(QWidget* parent)
    : OrderFormScreen(Registry::global().find<OrderController>(),
                      Registry::global().find<SaleController>(),
                      Registry::global().find<CustomerController>(), parent) {}

OrderFormScreen::OrderFormScreen(OrderController& orders, SaleController& sales,
                                 CustomerController& customers, QWidget* parent)
    : QWidget(parent)
    , m_orders(orders)
    , m_sales(sales)
    , m_customers(customers)
    , m_orderId(generateUUID()) {
    setObjectName(QStringLiteral("orderFormScreen"));
    m_notes = new TextController(QString(), this);

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* rows = new QVBoxLayout(column);
    rows->setContentsMargins(16, 16, 16, 24);
    rows->setSpacing(8);

    // The bar is added first, which makes it the current page until loadCustomers() switches to
    // the box. The box can be filled behind it meanwhile.
    m_customerSlot = new QStackedWidget;
    auto* progress = new LinearProgressBar(3);
    progress->setObjectName(QStringLiteral("orderCustomersLoading"));
    m_customerSlot->addWidget(progress);
    m_customer = new AppDropdownField(QStringLiteral("Müşteri (opsiyonel)"));
    m_customer->setObjectName(QStringLiteral("orderCustomer"));
    m_customerSlot->addWidget(m_customer);
    rows->addWidget(m_customerSlot);

    AppFormFieldOptions notes;
    notes.maxLines = 2;
    auto* notesField = new AppFormField(m_notes, QStringLiteral("Notlar"), notes);
    notesField->setObjectName(QStringLiteral("orderNotes"));
    rows->addWidget(notesField);

    rows->addWidget(formHeading(QStringLiteral("Kalemler")));
    rows->addWidget(new AppDivider);

    m_save = new AppPrimaryButton(kOrderSaveText, std::nullopt,
                                  [this]() -> QCoro::Task<> { return submit(); }, true);
    m_save->setObjectName(QStringLiteral("orderSave"));
    rows->addWidget(m_save);
    rows->addStretch(1);

    auto* scroll = makeTransparentScroll(suitableWidthColumn(column));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Yeni Sipariş"), scroll);
    scaffold->setShowBack(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // The box and its slot must exist by now, as the calls below use them. The first fill takes
    // what the controller already holds, the subscription covers later changes. The load's task is
    // not awaited: the coroutine runs on without it.
    m_customers.subscribeRecords(this, [this] { fillCustomers(); });
    fillCustomers();
    loadCustomers();
}

QCoro::Task<> OrderFormScreen::loadCustomers() {
    MountGuard guard(this);
    QCoro::Task<std::vector<Customer>> loading = m_customers.ensureLoaded(this);
    co_await std::move(loading);
    if (!guard) {
        co_return;
    }
    // Reached whatever the load returned. With no customers the box still appears, holding just
    // its first entry, and the order can go without a customer.
    m_loadingCustomers = false;
    m_customerSlot->setCurrentWidget(m_customer);
}

void OrderFormScreen::fillCustomers() {
    QComboBox* box = m_customer->comboBox();
    // The choice must be read before clear(), which drops the current index. With "c2" chosen and
    // a new list of c1, c2, c3, the box gets the empty choice at 0 and c2 at 2, which is count() -
    // 1 right after it is added. If c2 is no longer listed, the box stays at 0 and the order has
    // no customer.
    const std::optional<QString> kept = selectedCustomerId();
    box->clear();
    box->addItem(QStringLiteral("— Müşteri seçilmedi —"));
    for (const Customer& customer : m_customers.customers().items()) {
        box->addItem(customer.name.value_or(QString()), customer.id.value_or(QString()));
        if (kept && customer.id == kept) {
            box->setCurrentIndex(box->count() - 1);
        }
    }
}

std::optional<QString> OrderFormScreen::selectedCustomerId() const {
    const QComboBox* box = m_customer->comboBox();
    // An empty box gives -1 and the entry for no customer is 0, so customers start at 1.
    if (box->currentIndex() <= 0) {
        return std::nullopt;
    }
    return box->currentData().toString();
}

void OrderFormScreen::addScannedProduct(const ScannedProduct& product) {
    (void)product;
}

void OrderFormScreen::showSubmitting(bool submitting) {
    m_submitting = submitting;
    m_save->setText(submitting ? kOrderSavingText : kOrderSaveText);
    // Disabling the button keeps a second press from starting another send during the first.
    m_save->setEnabled(!submitting);
}

QCoro::Task<> OrderFormScreen::submit() {
    if (m_lines.empty()) {
        showCustomSnackBar(this, QStringLiteral("En az bir kalem eklemelisiniz."), true);
        co_return;
    }
    MountGuard guard(this);
    showSubmitting(true);
    // Notes of spaces or line breaks alone trim to empty and are sent as none, not as an empty
    // text.
    const QString notes = m_notes->text().trimmed();
    // The lines are copied, not moved, so the form still holds them for another try.
    Order order = Order::create({
        .id = m_orderId,
        .customerId = selectedCustomerId(),
        .notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
        .items = m_lines,
    });
    // The controller outlives the form; the form is checked after the wait.
    OrderController& orders = m_orders;
    QCoro::Task<std::optional<Order>> sending = orders.saveRecord(this, std::move(order));
    const std::optional<Order> saved = co_await std::move(sending);
    if (!guard) {
        co_return;
    }
    showSubmitting(false);
    // Without an order the form stays open as it was, with the button already enabled again.
    if (!saved) {
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Sipariş oluşturuldu."));
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pop(true);
    }
}
