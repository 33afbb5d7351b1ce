/*
 * Lists the orders as cards behind a loader and opens the sheet or the form from there. load()
 * sets m_loading, shows the loader, waits for orders and customers, then clears the flag and shows
 * the list; rebuild() picks the face by that flag. Outside a load, a change in the controller's
 * records refills the rows directly. Cards carry just their index, so openSheet() reads the order
 * from the controller at the time of the tap. Coroutines that wait check a mount guard or a
 * QPointer before they use the page again.
 */
#include "screens/sales/order_page.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/order_controller.h"
#include "screens/sales/order_form_screen.h"
#include "services/sales/sales_authz.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_tag_badge.h"
#include "widgets/centred_view.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/oskendale_page_route.h"
#include "widgets/sales/order_detail_sheet.h"
#include "widgets/sales/order_texts.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

constexpr char32_t kOrderReceiptGlyph = 0xE8B0;  // receipt
constexpr char32_t kOrderLabelGlyph = 0xE892;    // label

QList<TutorialStep> orderPageHelp() {
    return {
        {kOrderReceiptGlyph, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda oluşturulan siparişleri görüntülersiniz. Yeni sipariş "
                        "oluşturduğunuzda kalemler işletme stoğunda anında rezerve edilir."),
         std::nullopt},
        {kOrderLabelGlyph, QStringLiteral("Durumlar"),
         QStringLiteral("Beklemede → Rezerve → Karşılandı (satışa dönüştü) veya İptal. Kalem "
                        "değişikliği desteklenmez; kalemleri değiştirmek için siparişi iptal "
                        "edip yeniden oluşturmanız gerekir."),
         QColor::fromRgba(AppColors::kAmber)},
    };
}

// A missing session and a session with no business selected look the same to the callers: both
// give none, which then goes into the permission checks.
std::optional<QString> orderBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

}  // namespace

OrderPage::OrderPage(QWidget* parent)
    : OrderPage(Registry::global().find<OrderController>(),
                Registry::global().find<CustomerController>(), parent) {}

OrderPage::OrderPage(OrderController& orders, CustomerController& customers, QWidget* parent)
    : QWidget(parent), m_orders(orders), m_customers(customers) {
    setObjectName(QStringLiteral("orderPage"));
    // The two faces are told apart by index: 0 is the loader and 1 the list. The empty widget
    // holds place 0 so that the list gets 1, and rebuild() can replace a widget there from the
    // first call on.
    m_faces = new QStackedWidget;
    m_faces->addWidget(new QWidget);  // the loader, made at the window's size when shown

    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    m_rows = new QVBoxLayout(column);
    m_rows->setContentsMargins(0, 8, 0, 16);
    m_rows->setSpacing(0);
    m_scroll = makeTransparentScroll(suitableWidthColumn(column));
    m_scroll->setObjectName(QStringLiteral("orderList"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The pull reloads the orders only.
    connect(PullToRefresh::attach(m_scroll, [this] { return m_orders.isLoading.get(); }),
            &PullToRefresh::refreshRequested, this, [this] { m_orders.grid(this); });
    m_faces->addWidget(m_scroll);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Siparişler"), m_faces);
    m_refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    m_refresh->setObjectName(QStringLiteral("orderRefresh"));
    scaffold->addBarAction(m_refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Sipariş Yönetimi"), orderPageHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Changes that arrive during a load are skipped, as the list is hidden then and load() fills
    // it at the end. After a pull, which leaves m_loading alone, this is what brings the new
    // orders into the rows.
    m_orders.subscribeRecords(this, [this] {
        if (!m_loading) {
            fillRows();
        }
    });
    // m_loading starts as true, so this shows the loader and not an empty list before the first
    // load has begun.
    rebuild();
    // The first load starts once the page is in place.
    QTimer::singleShot(0, this, [this] { load(); });
}

QCoro::Task<> OrderPage::load() {
    MountGuard guard(this);
    m_loading = true;
    rebuild();
    // Both start now; the cards need the customers' names too.
    QCoro::Task<> orders = m_orders.grid(this);
    // A QCoro task runs as soon as it is called, so the customers are requested before the orders
    // are awaited. The wait is about as long as the slower of the two, not their sum.
    QCoro::Task<std::vector<Customer>> customers = m_customers.ensureLoaded(this);
    co_await std::move(orders);
    co_await std::move(customers);
    // The page can be gone after either wait. One check is enough here, since no member is used
    // between the two.
    if (!guard) {
        co_return;
    }
    m_loading = false;
    rebuild();
}

void OrderPage::rebuild() {
    // A new loader is built for each load, so its size follows the window of that moment. The old
    // one must leave index 0 before the new one goes in, or the list would move to 2 and
    // setCurrentIndex(1) would show the wrong face. Removing it from the stack does not delete it,
    // hence deleteLater().
    if (m_loading) {
        QWidget* old = m_faces->widget(0);
        m_faces->removeWidget(old);
        old->deleteLater();
        m_faces->insertWidget(0, buildLoader());
        m_faces->setCurrentIndex(0);
        return;
    }
    fillRows();
    m_faces->setCurrentIndex(1);
}

QWidget* OrderPage::buildLoader() const {
    const QSize window = this->window() ? this->window()->size() : size();
    const int side = int(getResponsiveLoaderSize(QSizeF(window)));
    // The icon's side is kept at 1 or more, even if the computed size rounds down to 0.
    auto* holder = new CentredView(new AnimatedDesktopIcon(std::max(side, 1)));
    holder->setObjectName(QStringLiteral("orderLoader"));
    return holder;
}

void OrderPage::fillRows() {
    // Rows may be inside their own tap handler: they go later.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both need their own removal.
        // The row is hidden at once because it lives until the event loop runs again and would
        // otherwise show beside the new rows. The stretch at the end has no widget and loses just
        // its item.
        if (QWidget* row = item->widget()) {
            row->hide();
            row->deleteLater();
        }
        delete item;
    }
    // The right is asked again at each fill, so the button follows the business selected at that
    // time.
    if (SalesAuthz::canEdit(orderBusinessId())) {
        auto* add = new AppNewButton([this]() -> QCoro::Task<> { return openForm(); },
                                     QStringLiteral("Yeni Sipariş"));
        add->button()->setObjectName(QStringLiteral("newOrderButton"));
        m_rows->addWidget(add);
    }
    const std::vector<Order>& orders = m_orders.orders().items();
    for (size_t i = 0; i < orders.size(); ++i) {
        QWidget* card = buildCard(int(i), orders[i]);
        StaggeredListItem::apply(card, int(i));
        m_rows->addWidget(card);
    }
    if (orders.empty()) {
        auto* empty = new AppEmptyState(QStringLiteral("Sipariş bulunamadı."), kOrderReceiptGlyph);
        empty->setObjectName(QStringLiteral("orderEmpty"));
        m_rows->addWidget(empty);
    }
    m_rows->addStretch(1);
}

QWidget* OrderPage::buildCard(int index, const Order& order) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new ElidedLabel(
        OrderTexts::customerName(order, m_customers.customers().items()),
        AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("orderCustomer"));
    texts->addWidget(title);
    auto* subtitle = new ElidedLabel(OrderTexts::subtitle(order), AppTextStyles::caption(), 1);
    subtitle->setObjectName(QStringLiteral("orderSubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // The badge's colour callback holds its own copy of the status, as the order is a reference
    // into the controller's list and may not last as long as the card.
    const std::optional<QString> status = order.status;
    auto* badge = new AppTagBadge(OrderTexts::statusLabel(status),
                                  [status] { return OrderTexts::statusColor(status); });
    badge->setObjectName(QStringLiteral("orderStatus"));
    row->addWidget(badge, 0, Qt::AlignVCenter);

    AppCardOptions options;
    // The index is the order's place in the list at this fill. It stays in step because a record
    // change outside a load refills all rows.
    options.onTap = [this, index] { openSheet(index); };
    auto* card = new AppCard(body, options);
    card->setObjectName(QStringLiteral("orderCard"));
    return card;
}

QCoro::Task<> OrderPage::openSheet(int index) {
    const std::vector<Order>& orders = m_orders.orders().items();
    // The list may have shrunk since the card was built. With 2 orders left, 0 and 1 pass and a
    // tap for index 2 opens nothing.
    if (index < 0 || size_t(index) >= orders.size()) {
        co_return;
    }
    // A copy, because the controller's list can change while the sheet is open.
    const Order order = orders[size_t(index)];
    const QString id = order.id.value_or(QString());
    const std::optional<QString> business = orderBusinessId();
    // The sheet's actions hold a QPointer and the order's id, not the page itself or an index.
    // They then still mean the same order after the list has moved, and can tell when the page is
    // gone.
    QPointer<OrderPage> page(this);
    OrderDetailSheet::Action cancel = [page, id] { return cancelListed(page, id); };
    OrderDetailSheet::Action remove = [page, id] { return deleteListed(page, id); };
    auto* sheet = new OrderDetailSheet(
        order, OrderTexts::customerName(order, m_customers.customers().items()),
        SalesAuthz::canEdit(business), SalesAuthz::canDelete(business), std::move(cancel),
        std::move(remove));
    QCoro::Task<QVariant> shown = DialogHost::open(this, sheet);
    co_await std::move(shown);
}

// Static, so the coroutine has no hidden use of the page through this. The page is needed just to
// start the call; after the wait only the local result is read. A page that is already gone gives
// false, the same answer as a cancel that did not go through.
QCoro::Task<bool> OrderPage::cancelListed(QPointer<OrderPage> page, QString id) {
    if (!page) {
        co_return false;
    }
    QWidget* context = page;
    QCoro::Task<bool> acting = page->m_orders.cancelOrder(context, std::move(id));
    const bool done = co_await std::move(acting);
    co_return done;
}

QCoro::Task<bool> OrderPage::deleteListed(QPointer<OrderPage> page, QString id) {
    if (!page) {
        co_return false;
    }
    QWidget* context = page;
    QCoro::Task<bool> acting = page->m_orders.deleteRecord(context, std::move(id));
    const bool done = co_await std::move(acting);
    co_return done;
}

QCoro::Task<> OrderPage::openForm() {
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    MountGuard guard(this);
    auto* route = new OskendalePageRoute(new OrderFormScreen);
    QCoro::Task<QVariant> pushed = navigator->push(route);
    const QVariant created = co_await std::move(pushed);
    // The form pops with true after a created order. Leaving it another way gives no such value,
    // and the list is kept without a reload. The type is checked first because QVariant would also
    // turn other values, such as a non-zero number, into true.
    if (guard && created.typeId() == QMetaType::Bool && created.toBool()) {
        QCoro::Task<> reloading = load();
        co_await std::move(reloading);
    }
}
