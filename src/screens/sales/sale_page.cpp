/*
 * Shows the selected business's sales as cards behind a loader, and one sale's details in a bottom
 * sheet. The sales and customers live in two controllers taken from the registry; a change in
 * either list, like the end of load(), runs rebuild(), which picks the loader or the list and
 * makes the cards anew. A tapped card hands its own copy of the sale to openSale(), which goes by
 * the status to the point of sale or to the sheet. Coroutines that use members after a wait take a
 * MountGuard before it and ask it afterwards, since the widget may be gone by then.
 */
#include "screens/sales/sale_page.h"

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "controllers/sales/customer_controller.h"
#include "controllers/sales/sale_controller.h"
#include "screens/sales/sale_pos_screen.h"
#include "services/sales/sales_authz.h"
#include "util/layout_sizes.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/turkish_format.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/animated_desktop_icon.h"
#include "widgets/animations/reveal_in.h"
#include "widgets/app_card.h"
#include "widgets/app_danger_button.h"
#include "widgets/app_divider.h"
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
#include "widgets/sales/sales_line_text.h"
#include "widgets/sheet_panel.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Size of one slice handed to the staged build: 20 sales come as slices of 8, 8 and 4.
constexpr int kCardsPerTurn = 8;

// Compared exactly in openSale(), so a sale with no status or an unknown one goes to the sheet.
const QString kDraft = QStringLiteral("DRAFT");

// Steps of the help button. A glyph name that is not found falls back to code 0 instead of
// failing, and the first step passes no colour of its own.
QList<TutorialStep> salePageHelp() {
    return {
        {AppIcons::glyph(u"point_of_sale").value_or(0), QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda geçmiş satışları görürsünüz. \"Yeni Satış\" ile barkod "
                        "okutarak veya kod girerek sepet oluşturur, ardından \"Satışı Tamamla\" "
                        "ile stok düşümü ve fatura/gelir kaydını tetiklersiniz."),
         std::nullopt},
        {AppIcons::glyph(u"drafts").value_or(0), QStringLiteral("Taslak Satışlar"),
         QStringLiteral("Taslak durumundaki satışlara dokunarak kaldığınız yerden devam "
                        "edebilirsiniz."),
         QColor::fromRgba(AppColors::kAmber)},
        {AppIcons::glyph(u"lock").value_or(0), QStringLiteral("Tamamlanan Satışlar"),
         QStringLiteral("Tamamlanan bir satışın kalemleri artık değiştirilemez veya silinemez."),
         QColor::fromRgba(AppColors::kTeal)},
    };
}

// Asked anew at each permission check instead of being kept in the page, so the check goes by the
// business selected at that moment.
std::optional<QString> salePageBusiness() {
    return Registry::global().find<SessionContext>().selectedBusinessId();
}

// An empty status equals neither code and falls through to the grey, in step with statusLabel(),
// which names the same cases "Taslak".
QColor saleStatusColor(const std::optional<QString>& status) {
    if (status == u"COMPLETED") {
        return QColor(0x43, 0xA0, 0x47);
    }
    if (status == u"CANCELLED") {
        return QColor(0xE5, 0x39, 0x35);
    }
    // The theme is read on each call. The badge is given a function and not a finished colour, so
    // the lighter grey can be picked for a dark theme later on.
    return isDarkNow() ? QColor(0xBD, 0xBD, 0xBD) : QColor(0x75, 0x75, 0x75);
}

}  // namespace

// Searches the loaded customers from the front for the sale's id. The check for a customer id
// comes first because both ids are optional: two empty ones compare equal, and a customer without
// an id would otherwise name a sale without a customer.
QString SalePage::customerName(const Sale& sale, const CustomerController& customers) {
    if (sale.customerId) {
        for (const Customer& customer : customers.customers().items()) {
            if (customer.id == sale.customerId) {
                if (customer.name) {
                    return *customer.name;
                }
                // The right customer was found but has no name; the search ends here and the
                // general label is used.
                break;
            }
        }
    }
    return QStringLiteral("Perakende Müşteri");
}

// A sale without a date gives an empty first part, so the text then starts with the separator.
QString SalePage::cardSubtitle(const Sale& sale) {
    const QString day = sale.saleDate ? TurkishFormat::date(*sale.saleDate) : QString();
    return day + QStringLiteral(" · ") + salesAmountText(sale.totalAmount) + QStringLiteral(" · ") +
           salePaymentLabel(sale.paymentMethod);
}

QString SalePage::statusLabel(const std::optional<QString>& status) {
    if (status == u"COMPLETED") {
        return QStringLiteral("Tamamlandı");
    }
    if (status == u"CANCELLED") {
        return QStringLiteral("İptal");
    }
    return QStringLiteral("Taslak");
}

// Builds both pages of the stack first, then subscribes, then loads. m_loading starts as true, so
// the loader is what shows until load() has finished.
SalePage::SalePage(QWidget* parent)
    : QWidget(parent)
    , m_sales(Registry::global().find<SaleController>())
    , m_customers(Registry::global().find<CustomerController>())
    , m_pages(new QStackedWidget)
    , m_loader(new QWidget)
    , m_cardBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("salePage"));
    m_loader->setObjectName(QStringLiteral("saleLoader"));
    // Installed on m_loader by its parent argument; resizeEvent() fetches it again through
    // layout() to put the icon in.
    new QVBoxLayout(m_loader);
    // The order of the two addWidget() calls matters: rebuild() picks the pages by number, 0 for
    // this loader and 1 for the list.
    m_pages->addWidget(m_loader);
    auto* column = new QWidget;
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(16, 8, 16, 24);
    m_list->setSpacing(4);
    QScrollArea* scroller = makeTransparentScroll(suitableWidthColumn(column));
    scroller->setObjectName(QStringLiteral("saleList"));
    m_pages->addWidget(scroller);
    // A pull reloads the sales only.
    connect(PullToRefresh::attach(scroller, [this] { return m_sales.isLoading(); }),
            &PullToRefresh::refreshRequested, this, [this] { m_sales.grid(this); });

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Satışlar"), m_pages);
    // Unlike a pull, this runs the whole load(): the loader replaces the list, and the customers
    // are asked for as well.
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("saleRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Satış (POS) Ekranı"), salePageHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);

    // Subscribed only now because rebuild() uses the stack, the list layout and the staged build,
    // which must all exist by then.
    m_sales.sales().subscribe(this, [this] { rebuild(); });
    m_customers.customers().subscribe(this, [this] { rebuild(); });
    rebuild();
    load();
}

// Sizes and places the loading icon; the loader has no content until the first resize. If the
// helper gives 120, the icon becomes 101 wide (120 / 1.18 = 101.69, cut to a whole number).
void SalePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The loader follows the page's size (the icon is 1.18 times as high as wide).
    const int iconSize = int(getResponsiveLoaderSize(QSizeF(size())) / 1.18);
    // A new icon is made only when the whole-number width changes, so small resizes leave the
    // running one alone. A width of zero or less keeps whatever is there.
    if (iconSize != m_loaderSize && iconSize > 0) {
        m_loaderSize = iconSize;
        clearLayout(m_loader->layout());
        m_loader->layout()->addWidget(new CentredView(new AnimatedDesktopIcon(iconSize)));
    }
}

// Switches to the loader, fetches both lists and switches back. It runs from the constructor, from
// the refresh button and after a completed sale.
QCoro::Task<> SalePage::load() {
    m_loading = true;
    rebuild();
    MountGuard guard(this);
    SaleController& sales = m_sales;
    CustomerController& customers = m_customers;
    QWidget* context = this;
    // Both at once: the customers name the cards.
    QCoro::Task<> listed = sales.grid(context);
    QCoro::Task<std::vector<Customer>> named = customers.ensureLoaded(context);
    // A QCoro task starts when it is called, so both requests are already under way and these
    // waits only collect them; the loader stays until the slower one is done.
    co_await listed;
    co_await named;
    if (!guard) {
        co_return;
    }
    // Cleared before rebuild(), which reads it. Neither result is looked at, so the page then
    // shows whatever the controllers hold.
    m_loading = false;
    rebuild();
}

// Makes the list from nothing out of the controllers' current data. The order is fixed: stop the
// pending cards, choose the page, empty the layout, then add button, empty state, stretch and
// cards.
void SalePage::rebuild() {
    m_cardBuild->cancel();  // cards of the list going, or of a list being loaded again
    m_pages->setCurrentIndex(m_loading ? 0 : 1);
    // Changes that arrive during a load stop here; the old widgets stay behind the loader until
    // load() calls again with the flag cleared.
    if (m_loading) {
        return;
    }
    clearLayout(m_list);
    // Asked on each rebuild. Without the right the button is not made at all, rather than shown
    // disabled.
    if (SalesAuthz::canEdit(salePageBusiness())) {
        auto* add = new AppNewButton([this] { openNewSale(); }, QStringLiteral("Yeni Satış"));
        add->setObjectName(QStringLiteral("saleNewButton"));
        m_list->addWidget(add);
    }
    const auto& sales = m_sales.sales();
    if (sales.isEmpty()) {
        auto* empty = new AppEmptyState(QStringLiteral("Satış bulunamadı."),
                                        AppIcons::glyph(u"point_of_sale").value_or(0));
        empty->setObjectName(QStringLiteral("saleEmpty"));
        m_list->addWidget(empty);
    }
    // Must be the last item before the staged build starts: cards are inserted above the last
    // item, so they land under the button and the stretch stays at the bottom.
    m_list->addStretch(1);
    // A long list built whole held the window: a slice of cards a turn.
    m_cardBuild->addRowsAboveLast(m_list, int(sales.size()), kCardsPerTurn,
                                  [this](int i) -> QWidget* {
                                      // The list is read again for each row, since it may have
                                      // changed between two turns. An index past its present end
                                      // gives no card instead of reading outside the list.
                                      const auto& now = m_sales.sales();
                                      return i < int(now.size()) ? saleCard(now.at(size_t(i)), i)
                                                                 : nullptr;
                                  });
}

// Makes one card: customer and subtitle on the left, status badge on the right. `index` is the
// position in the list and serves only the staggered reveal.
QWidget* SalePage::saleCard(const Sale& sale, int index) {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new ElidedLabel(customerName(sale, m_customers), AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("saleCardTitle"));
    texts->addWidget(title);
    auto* subtitle = new ElidedLabel(cardSubtitle(sale), AppTextStyles::bodySm(), 1);
    subtitle->setObjectName(QStringLiteral("saleCardSubtitle"));
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    // Copied because the colour function outlives this call, while `sale` refers into the
    // controller's list.
    const std::optional<QString> status = sale.status;
    auto* badge = new AppTagBadge(statusLabel(status), [status] { return saleStatusColor(status); });
    badge->setObjectName(QStringLiteral("saleStatusBadge"));
    row->addWidget(badge, 0, Qt::AlignVCenter);

    AppCardOptions options;
    // Holds the sale by value for the same reason: the list can be replaced while the card is
    // still there to be tapped.
    options.onTap = [this, sale] { openSale(sale); };
    auto* card = new AppCard(body, options);
    card->setObjectName(QStringLiteral("saleCard"));
    RevealIn::staggered(card, index);
    return card;
}

// Takes the sale by value, since a rebuild during the wait can delete the card, and with it the
// copy its tap handler holds.
QCoro::Task<> SalePage::openSale(Sale sale) {
    if (sale.status == kDraft) {
        std::optional<Sale> draft = std::move(sale);
        co_await openInPointOfSale(draft);
        co_return;
    }
    // Name and delete right are settled at this moment and do not follow later changes. The dialog
    // is not waited for, so this coroutine ends while the sheet is still open.
    auto* sheet = new SaleDetailSheet(sale, customerName(sale, m_customers),
                                      SalesAuthz::canDelete(salePageBusiness()), this);
    DialogHost::open(this, sheet);
}

QCoro::Task<> SalePage::openNewSale() {
    // An empty optional makes the point of sale start with an empty basket and no sale id.
    std::optional<Sale> none;
    co_await openInPointOfSale(none);
}

// Common way into the point of sale for new sales and drafts. Without an enclosing navigator
// nothing opens.
QCoro::Task<> SalePage::openInPointOfSale(std::optional<Sale> draft) {
    AppNavigator* navigator = enclosingNavigator(this);
    if (!navigator) {
        co_return;
    }
    MountGuard guard(this);
    auto* route = new OskendalePageRoute(new SalePosScreen(std::move(draft)));
    // Waits until the pushed page closes. Only a completed sale closes it with true; a page left
    // by back gives no value, and toBool() reads that as false.
    const QVariant result = co_await navigator->push(route);
    // A completed sale reloads; a draft left by back is listed already.
    if (guard && result.toBool()) {
        co_await load();
    }
}

// The sheet is filled once, from m_sale. The parameter has been moved from by the time the body
// runs, so the body must read the member.
SaleDetailSheet::SaleDetailSheet(Sale sale, QString customerName, bool canDelete, QWidget* page)
    : m_sale(std::move(sale)), m_page(page) {
    setObjectName(QStringLiteral("saleDetailSheet"));
    auto* panel = new SheetPanel;
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 20, 0, 0);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(6);

    auto* heading = new ElidedLabel(customerName, AppTextStyles::cardTitle(), 1);
    heading->setObjectName(QStringLiteral("saleSheetCustomer"));
    column->addWidget(heading);
    auto* payment = new ElidedLabel(salePaymentLabel(m_sale.paymentMethod), AppTextStyles::bodySm(), 1);
    payment->setObjectName(QStringLiteral("saleSheetPayment"));
    column->addWidget(payment);
    column->addWidget(new AppDivider);
    for (const SaleItem& line : m_sale.items) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("saleSheetLine"));
        auto* across = new QHBoxLayout(row);
        across->setContentsMargins(0, 0, 0, 0);
        auto* name = new ElidedLabel(line.productName.value_or(QString()) + QStringLiteral(" × ") +
                                         salesQuantityText(line.quantity),
                                     AppTextStyles::bodyMd(), 1);
        name->setObjectName(QStringLiteral("saleSheetLineName"));
        across->addWidget(name, 1);
        auto* amount = new ElidedLabel(
            salesLineAmountText(line.lineTotal, line.quantity, line.unitPrice),
            AppTextStyles::bodyMd(), 1);
        amount->setObjectName(QStringLiteral("saleSheetLineAmount"));
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        across->addWidget(amount);
        column->addWidget(row);
    }
    column->addWidget(new AppDivider);
    auto* totalRow = new QHBoxLayout;
    totalRow->addWidget(new ElidedLabel(QStringLiteral("Toplam"), AppTextStyles::cardTitle(), 1), 1);
    // Shown as the sale carries it, not added up from the lines above.
    auto* total =
        new ElidedLabel(salesAmountText(m_sale.totalAmount), AppTextStyles::cardTitle(), 1);
    total->setObjectName(QStringLiteral("saleSheetTotal"));
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalRow->addWidget(total, 1);
    column->addLayout(totalRow);
    // Both conditions are needed. Otherwise m_delete stays null, so callers of deleteButton() must
    // expect null.
    if (canDelete && m_sale.status == u"CANCELLED") {
        m_delete = new AppDangerButton(QStringLiteral("Sil"), AppIcons::kDelete,
                                       [this] { return deleteSale(); });
        m_delete->setObjectName(QStringLiteral("saleSheetDelete"));
        column->addWidget(m_delete, 0, Qt::AlignRight);
    }
    column->addStretch(1);
    outer->addWidget(makeTransparentScroll(content));
    setPanel(panel);
    // The sheet takes the full width of the window, whatever that is.
    setPanelWidthRule([](int windowWidth) { return windowWidth; });
}

// Turns the wanted height into a top inset. In a window 900 high the cap is 600: a panel wanting
// 450 gets an inset of 450, one wanting 800 is held to 600 and gets 300.
void SaleDetailSheet::resizeEvent(QResizeEvent* event) {
    // Anchored to the bottom edge, at most two thirds of the window high.
    const int wanted = std::min(panel()->sizeHint().height(), height() * 2 / 3);
    setInsets(QMargins(0, std::max(0, height() - wanted), 0, 0));
    OverlayDialog::resizeEvent(event);
}

// Runs from "Sil" without asking again. The guard watches the sheet, while m_page is a QPointer
// that turns null should the page go first; the sheet itself then carries the messages.
QCoro::Task<> SaleDetailSheet::deleteSale() {
    MountGuard guard(this);
    SaleController& sales = Registry::global().find<SaleController>();
    // Messages go over the page under the sheet.
    QWidget* context = m_page ? m_page.data() : this;
    const QString id = m_sale.id.value_or(QString());
    const bool deleted = co_await sales.deleteRecord(context, id);
    // A delete that did not succeed leaves the sheet open, with the sale still in view.
    if (guard && deleted) {
        dismiss(true);
    }
}
