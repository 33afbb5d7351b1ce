/*
 * Shows the supply requests between businesses on three tabs and runs the actions that start
 * there. Each tab is a stack with a loader on page 0 and its content on page 1; the own tab has
 * the create form on page 2. The lists live in the controllers, and the subscriptions made in the
 * constructor redraw a tab when its data changes. The form is thrown away and rebuilt as a whole,
 * so its state is held in members, not in widgets. Each dialog flow is a coroutine with its own
 * copy of the request or group: it asks the user, awaits the controller, and tests its guard
 * before it touches the page again.
 */
#include "screens/inventory/inventory_request_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

#include "config/app_colors.h"
#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_item_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "services/inventory/stock_authz.h"
#include "util/http/api_exception.h"
#include "util/mount_guard.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "util/session_scope.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_alert_box.h"
#include "widgets/app_button.h"
#include "widgets/app_card.h"
#include "widgets/app_divider.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_form_field.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/glyph_icon.h"
#include "widgets/core/themed_glyph.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/ink_response.h"
#include "widgets/inventory/inventory_fulfillment_dialog.h"
#include "widgets/inventory/inventory_numbers.h"
#include "widgets/inventory/inventory_receive_dialog.h"
#include "widgets/inventory/inventory_request_card.h"
#include "widgets/snack_bars.h"
#include "widgets/suitable_width_column.h"
#include "widgets/text_controller.h"
#include "widgets/theme_events.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

// A glyph name that the icon table does not know falls back to code 0, so the help step is still
// listed with its text.
QList<TutorialStep> requestPageHelp() {
    return {
        {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda işletmeler arası malzeme/sarf tedarik taleplerini "
                        "yönetirsiniz; üstteki üç sekme farklı akışları temsil eder: Taleplerim, "
                        "Gelen Talepler ve Sevkiyat."),
         std::nullopt},
        {AppIcons::glyph(u"outbox").value_or(0), QStringLiteral("Taleplerim"),
         QStringLiteral("Kendi işletmeniz için oluşturduğunuz talepleri görürsünüz. \"Yeni Malzeme "
                        "Talebi\" ile tedarik yapacak işletmeyi (depoyu) seçip bir veya daha fazla "
                        "kalem ve miktar ekleyerek talep gönderirsiniz; kargodaki bir talebi "
                        "\"Teslim Al\" ile teslim alınan miktarı girerek kapatabilir, bekleyen bir "
                        "talebi \"İptal Et\" ile iptal edebilirsiniz."),
         std::nullopt},
        {AppIcons::glyph(u"move_to_inbox").value_or(0), QStringLiteral("Gelen Talepler"),
         QStringLiteral("Tedarikçi/depo işletme olarak size ulaşan talepleri ürün bazında gruplu "
                        "görürsünüz; bir talebe dokunarak onay/red işlemlerini yapabileceğiniz "
                        "detay ekranını açarsınız."),
         std::nullopt},
        {AppIcons::glyph(u"local_shipping").value_or(0), QStringLiteral("Sevkiyat"),
         QStringLiteral("Onaylanmış ve kargoya hazırlanan paketleri işletme bazında görürsünüz; "
                        "\"Sevkiyatı Onayla\" ile paketi kargoya çıkmış olarak "
                        "işaretleyebilir, \"Paketi Geri Al\" veya tek bir ürünü geri göndererek "
                        "onay aşamasına geri döndürebilirsiniz."),
         std::nullopt},
    };
}

// Lets the registry constructor pass a routes controller by reference even when none was
// registered before the page opened.
InventorySupplyRouteController& requestPageRoutes() {
    // The instance of start-up stays; one is put only when none is.
    return Registry::global().put<InventorySupplyRouteController>(
        std::make_unique<InventorySupplyRouteController>());
}

// No registered session and a session without a selected business both come out as nullopt, so
// callers handle one case. supplierIds then offers no supplier, and rebuildShipping passes the
// empty value on to the rights check.
std::optional<QString> requestPageBusinessId() {
    const auto* session = Registry::global().tryFind<SessionContext>();
    return session ? session->selectedBusinessId() : std::nullopt;
}

// Swallows every failure, because onTabChanged drops the returned task and nobody would see the
// exception. It takes the controller and not the page, so a load still running when the page
// closes touches nothing of the page.
QCoro::Task<> requestPageLoadShipping(InventoryRequestController& requests) {
    try {
        co_await requests.fetchApprovedForShipping();
    } catch (...) {
        // The groups stay as they were.
    }
}

QString requestPageCount(size_t count) {
    return QString::number(count);
}

// Returns the scroll area to put in a stack and hands back, through the reference parameter, the
// layout inside it. The rebuild methods later fill that layout with cards, so the caller has to
// keep the pointer in a member.
QWidget* requestPageScroll(QVBoxLayout*& list) {
    auto* column = new QWidget;
    list = new QVBoxLayout(column);
    list->setContentsMargins(16, 8, 16, 24);
    list->setSpacing(10);
    return makeTransparentScroll(suitableWidthColumn(column));
}

// The loader must be added first and the content second: rebuildOwn and fillGroups switch pages by
// number, 0 for the loader and 1 for the content. The constructor appends the create form to the
// own stack as page 2.
QStackedWidget* requestPageStack(QWidget* content) {
    auto* stack = new QStackedWidget;
    auto* loader = new AppLoader;
    loader->setObjectName(QStringLiteral("requestLoader"));
    stack->addWidget(loader);
    stack->addWidget(content);
    return stack;
}

ElidedLabel* requestPageLabel(const QString& text, const AppTextStyle& style, const char* name,
                              int lines = 1) {
    auto* label = new ElidedLabel(text, style, lines);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// The header of a group card: an icon, the title and the count under it.
QWidget* requestPageGroupHeader(const char* name, const char16_t* icon, const QString& title,
                                const char* titleName, const QString& subtitle,
                                const char* subtitleName) {
    auto* header = new QWidget;
    header->setObjectName(QString::fromLatin1(name));
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    line->addWidget(new ThemedGlyph(AppIcons::glyph(icon).value_or(0), 24,
                                    [] { return AppTokens::accentReadable(); }),
                    0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(requestPageLabel(title, AppTextStyles::cardTitle(), titleName));
    texts->addWidget(requestPageLabel(subtitle, AppTextStyles::bodySm(), subtitleName));
    line->addLayout(texts, 1);
    return header;
}

}  // namespace

// Builds a card whose rows fold in and out when the header is tapped. The cards are destroyed at
// each rebuild, so the open state is kept in m_openGroups under the key and read back here.
// Callers prefix the key with the tab, as in "incoming:Kablo" and "shipping:Kablo", so that equal
// names on two tabs fold independently. Two groups with the same key would share one state.
QWidget* InventoryRequestPage::groupCard(const QString& name, const QString& key, QWidget* header,
                                         QWidget* rows) {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(header);
    column->addWidget(rows);
    // The rows already sit in the body's layout and so have a parent. Making them visible before
    // addWidget would open them as a separate window.
    rows->setVisible(m_openGroups.contains(key));
    InkResponse::attachTap(header, AppTokens::accentReadable(), [this, rows, key] {
        // isVisible is true only while the ancestors are shown too. That holds here, since a tap
        // can reach the header only when the card is on screen, so the value reflects the fold
        // state alone.
        rows->setVisible(!rows->isVisible());
        if (rows->isVisible()) {
            m_openGroups.insert(key);
        } else {
            m_openGroups.remove(key);
        }
    });
    auto* card = new AppCard(body);
    card->setObjectName(name);
    return card;
}

// The business controller is the one dependency looked up with tryFind, so it may be null; the
// page then works without business names. The routes controller is created on demand.
InventoryRequestPage::InventoryRequestPage(QWidget* parent)
    : InventoryRequestPage(Registry::global().find<InventoryRequestController>(),
                           Registry::global().find<InventoryItemController>(), requestPageRoutes(),
                           Registry::global().tryFind<BusinessController>(), parent) {}

// The order matters: the widgets and layouts come first, because the rebuild methods write into
// m_ownList, m_formColumn and the other two lists. The subscriptions follow, then the loads, whose
// results arrive through them. The controllers are kept as references, so they have to outlive the
// page.
InventoryRequestPage::InventoryRequestPage(InventoryRequestController& requests,
                                           InventoryItemController& items,
                                           InventorySupplyRouteController& routes,
                                           BusinessController* businesses, QWidget* parent)
    : QWidget(parent)
    , m_requests(requests)
    , m_items(items)
    , m_routes(routes)
    , m_businesses(businesses) {
    setObjectName(QStringLiteral("inventoryRequestPage"));
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("requestTabs"));
    m_tabs->setDocumentMode(true);

    m_own = requestPageStack(requestPageScroll(m_ownList));
    auto* formHolder = new QWidget;
    m_formColumn = new QVBoxLayout(formHolder);
    m_formColumn->setContentsMargins(16, 8, 16, 24);
    m_formColumn->setSpacing(12);
    // This becomes page 2 of the own stack, the number rebuildOwn selects in create mode.
    m_own->addWidget(makeTransparentScroll(suitableWidthColumn(formHolder)));
    m_incoming = requestPageStack(requestPageScroll(m_incomingList));
    m_shipping = requestPageStack(requestPageScroll(m_shippingList));
    // The order of the three tabs has to match OwnTab, IncomingTab and ShippingTab, which
    // onTabChanged compares with the index, and also the icon array in refreshTabIcons.
    m_tabs->addTab(m_own, QStringLiteral("Taleplerim"));
    m_tabs->addTab(m_incoming, QStringLiteral("Gelen Talepler"));
    m_tabs->addTab(m_shipping, QStringLiteral("Sevkiyat"));
    refreshTabIcons();

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Malzeme Talepleri"), m_tabs);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); },
        [this] { m_requests.grid(this); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("requestRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(new AppHelpButton(QStringLiteral("Malzeme Talepleri"), requestPageHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    m_requests.requests.subscribe(this, [this] { rebuildOwn(); });
    m_requests.pageMode.subscribe(this, [this] { rebuildOwn(); });
    m_requests.incomingGroups.subscribe(this, [this] { rebuildIncoming(); });
    m_requests.shippingGroups.subscribe(this, [this] { rebuildShipping(); });
    // One loading flag serves all three tabs, so a load started for one of them puts the loader on
    // the others too. Each method decides again from the flag what to show, and an open create
    // form stays.
    m_requests.isLoading.subscribe(this, [this] {
        rebuildOwn();
        rebuildIncoming();
        rebuildShipping();
    });
    // Stock items and supply routes feed only the dropdowns of the create form. In list mode a
    // change in them alters nothing on screen, so the rebuild is skipped.
    auto formInputs = [this] {
        if (m_requests.pageMode() == PageMode::Create) {
            rebuildOwn();
        }
    };
    m_items.records.subscribe(this, formInputs);
    m_routes.records.subscribe(this, formInputs);
    if (m_businesses) {
        // The own and incoming cards look up business names while they are built. Cards drawn
        // before the businesses have arrived lack those names until this redraw.
        m_businesses->businesses().subscribe(this, [this] {
            rebuildOwn();
            rebuildIncoming();
            rebuildShipping();
        });
    }
    // Connected only after the tabs were added: QTabWidget emits currentChanged when its first tab
    // becomes current, and an earlier connection would start a load in the middle of construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &InventoryRequestPage::onTabChanged);

    // A page opened while the controller is still in create mode shows an
    // empty form.
    m_requests.grid(this);
    m_items.grid(this);
    m_routes.loadRoutes(this);
    if (m_businesses) {
        m_businesses->grid(this);
    }
    // Draws each tab once from what the controllers hold now, so the first picture does not depend
    // on a change being published during the loads.
    rebuildOwn();
    rebuildIncoming();
    rebuildShipping();
}

InventoryRequestPage::~InventoryRequestPage() = default;

// The icons are rendered with the colour of the moment and do not follow the theme by themselves,
// so changeEvent calls this again on a palette change. The array is in tab order, and the loop
// bound of 3 has to grow with it if a tab is added.
void InventoryRequestPage::refreshTabIcons() {
    const QColor colour = AppTokens::textSecondary();
    const char16_t* icons[] = {u"outbox", u"move_to_inbox", u"local_shipping"};
    for (int i = 0; i < 3; ++i) {
        m_tabs->setTabIcon(i, glyphIcon(AppIcons::glyph(icons[i]).value_or(0), 18, colour));
    }
}

void InventoryRequestPage::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        refreshTabIcons();
    }
}

// Gives nullopt when there is no business controller or the controller has no name for the id.
// Callers supply their own fallback text.
std::optional<QString> InventoryRequestPage::businessName(const QString& id) const {
    return m_businesses ? m_businesses->businessName(id) : std::nullopt;
}

// Collects one supplier for each route whose requester is the selected business, in route order.
// With B1 selected, the routes B1 to B2, B3 to B4, and B1 without a supplier give just B2. Without
// a selected business the result is empty; testing own first keeps a route without a requester
// from matching an empty selection.
std::vector<QString> InventoryRequestPage::supplierIds() const {
    std::vector<QString> ids;
    const std::optional<QString> own = requestPageBusinessId();
    for (const InventorySupplyRoute& route : m_routes.records.items()) {
        if (own && route.requesterBusinessId == own && route.supplierBusinessId) {
            ids.push_back(*route.supplierBusinessId);
        }
    }
    return ids;
}

// Loads the data of the tab being opened, so its list is fetched again at each visit. The own tab
// is already current when the page opens and gets its first load from the constructor instead.
void InventoryRequestPage::onTabChanged(int index) {
    switch (index) {
        case OwnTab:
            m_requests.grid(this);
            break;
        case IncomingTab:
            m_requests.fetchAndGroupIncoming(this);
            break;
        case ShippingTab:
            requestPageLoadShipping(m_requests);
            break;
        default:
            break;
    }
}

// --- Taleplerim -----------------------------------------------------------

void InventoryRequestPage::rebuildOwn() {
    // Create mode is tested before loading, so a load that runs while the form is open cannot
    // replace the form with the loader.
    const bool creating = m_requests.pageMode() == PageMode::Create;
    if (creating) {
        // The old form widgets go, but what the user entered survives: the texts are in the
        // controllers of m_lines, the chosen items in the lines themselves and the supplier in
        // m_supplier. buildForm reads all of them back.
        clearLayout(m_formColumn);
        m_formColumn->addWidget(buildForm());
        m_formColumn->addStretch(1);
        m_own->setCurrentIndex(2);
        return;
    }
    // Returns before the list is cleared, so during a load the old cards stay intact behind the
    // loader and are replaced once the flag drops.
    if (m_requests.isLoading()) {
        m_own->setCurrentIndex(0);
        return;
    }
    clearLayout(m_ownList);
    auto* add = new AppNewButton([this] { openForm(); }, QStringLiteral("Yeni Malzeme Talebi"));
    add->setObjectName(QStringLiteral("newRequestButton"));
    m_ownList->addWidget(add);
    auto name = [this](const QString& id) { return businessName(id); };
    for (const InventoryRequest& request : m_requests.requests.items()) {
        std::optional<InventoryRequestCard::Action> main;
        std::optional<InventoryRequestCard::Action> secondary;
        // The status decides the buttons: a pending request can be cancelled or edited, a shipped
        // one can be received, and any other status gets a card without actions.
        if (request.status == InventoryRequestStatus::kPending) {
            // The handlers capture the request by copy. The loop variable refers to an element of
            // the controller's list, which a reload may replace long before the button is pressed.
            main = InventoryRequestCard::Action{
                QStringLiteral("İptal Et"),
                ButtonAction::Running([this, request] { return cancel(request); }), true};
            secondary = InventoryRequestCard::Action{
                QStringLiteral("Düzenle"),
                ButtonAction::Running([this, request] { return edit(request); })};
        } else if (request.status == InventoryRequestStatus::kShipped) {
            main = InventoryRequestCard::Action{
                QStringLiteral("Teslim Al"),
                ButtonAction::Running([this, request] { return receive(request); })};
        }
        m_ownList->addWidget(new InventoryRequestCard(request, name, main, secondary));
    }
    m_ownList->addStretch(1);
    m_own->setCurrentIndex(1);
}

// Starts a fresh form with one line. Clearing the retry key matters: a key left from an earlier
// failed submit would put the new lines into that old group. The first line is added while the
// mode is normally still List, so addLine does not rebuild before everything is reset.
void InventoryRequestPage::openForm() {
    m_supplier.reset();
    m_retryGroupKey.reset();
    dropLines();
    addLine();
    m_requests.pageMode.set(PageMode::Create);
    // Rebuilds explicitly, so the empty form appears even if the mode was already Create and
    // setting it again reports no change.
    rebuildOwn();
}

// Used by the form's cancel button and by a completed submit. The retry key is dropped with the
// lines, since it belongs to them; the supplier stays set until openForm resets it. The reload at
// the end brings newly sent requests into the list.
QCoro::Task<> InventoryRequestPage::closeForm() {
    dropLines();
    m_retryGroupKey.reset();
    m_requests.pageMode.set(PageMode::List);
    co_await m_requests.grid(this);
}

// The text controllers are children of the page, so erasing a line would not free them before the
// page itself goes. deleteLater is used instead of delete because the fields of the form on screen
// were built on them and may still be in use during this call.
void InventoryRequestPage::dropLines() {
    for (RequestLine& line : m_lines) {
        line.quantity->deleteLater();
        line.onHand->deleteLater();
    }
    m_lines.clear();
}

// A new line has no item and no record id, and both amounts start as the text "1". It rebuilds
// only when the form is showing, which lets openForm add its first line before it switches the
// mode.
void InventoryRequestPage::addLine() {
    m_lines.push_back({std::nullopt, new TextController(QStringLiteral("1"), this),
                       new TextController(QStringLiteral("1"), this), std::nullopt});
    if (m_requests.pageMode() == PageMode::Create) {
        rebuildOwn();
    }
}

// The index comes from the row's button, which remembered it when the row was built, so it is
// checked before use.
void InventoryRequestPage::removeLine(size_t index) {
    if (index >= m_lines.size()) {
        return;
    }
    m_lines[index].quantity->deleteLater();
    m_lines[index].onHand->deleteLater();
    m_lines.erase(m_lines.begin() + qsizetype(index));
    rebuildOwn();
}

// Builds the whole form from m_supplier, m_lines and m_submitting, and wires each input to write
// back to them. Since any rebuild discards these widgets, a new input needs a place in the members
// too, or its value is lost when a line is added.
QWidget* InventoryRequestPage::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("requestForm"));
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* title = requestPageLabel(QStringLiteral("Yeni Malzeme Talebi"),
                                   AppTextStyles::sectionHeading(), "requestFormTitle");
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    auto* supplier = new AppDropdownField(QStringLiteral("Tedarik Yapılacak İşletme (Depo) *"));
    supplier->setObjectName(QStringLiteral("requestSupplierChoice"));
    QComboBox* suppliers = supplier->comboBox();
    for (const QString& id : supplierIds()) {
        suppliers->addItem(businessName(id).value_or(QStringLiteral("Bilinmeyen İşletme")), id);
    }
    // Index -1 shows the box without a choice. Without this call a filled combo box would display
    // its first entry, though m_supplier is still empty and submitForm would refuse the form.
    suppliers->setCurrentIndex(m_supplier ? suppliers->findData(*m_supplier) : -1);
    // activated fires only when the user picks an entry, so restoring the choice above does not
    // write to m_supplier.
    connect(suppliers, &QComboBox::activated, this, [this, suppliers](int index) {
        m_supplier = suppliers->itemData(index).toString();
    });
    column->addWidget(supplier);

    auto* section = new QHBoxLayout;
    section->setSpacing(8);
    section->addWidget(new ThemedGlyph(AppIcons::glyph(u"list").value_or(0), 20,
                                       [] { return AppTokens::textSecondary(); }));
    section->addWidget(requestPageLabel(QStringLiteral("Talep Kalemleri"),
                                        AppTextStyles::labelKey(), "requestLinesHeading"),
                       1);
    auto* addIcon = new AppIconAction(
        AppIcons::kAdd, [] { return AppTokens::accentReadable(); }, [this] { addLine(); },
        QStringLiteral("Kalem Ekle"));
    addIcon->setObjectName(QStringLiteral("requestAddLineIcon"));
    section->addWidget(addIcon);
    column->addLayout(section);

    for (size_t i = 0; i < m_lines.size(); ++i) {
        column->addWidget(buildLine(i));
    }
    // Reached when the last line was removed, or when the page opened while the controller was
    // already in create mode. submitForm refuses an empty form with the same text.
    if (m_lines.empty()) {
        auto* warning = new AppAlertBox(QStringLiteral("En az bir kalem eklemelisiniz."));
        warning->setObjectName(QStringLiteral("requestNoLines"));
        column->addWidget(warning);
    }
    auto* addButton = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Kalem Ekle"),
                                    AppIcons::kAdd, [this] { addLine(); });
    addButton->setObjectName(QStringLiteral("requestAddLine"));
    column->addWidget(addButton);
    column->addWidget(new AppDivider);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    auto* cancelButton = new AppButton(AppButton::Variant::Secondary, QStringLiteral("İptal"),
                                       std::nullopt, [this] { return closeForm(); });
    cancelButton->setObjectName(QStringLiteral("requestFormCancel"));
    auto* send = new AppButton(AppButton::Variant::Primary, QStringLiteral("Talebi Gönder"),
                               AppIcons::glyph(u"send"), [this] { return submitForm(); });
    send->setObjectName(QStringLiteral("requestFormSubmit"));
    buttons->addWidget(cancelButton);
    buttons->addWidget(send);
    column->addLayout(buttons);
    // Locks the inputs and buttons while a submit runs, cancel included. Removing or adding lines
    // in that time would break the match between m_lines and the lines being sent, which
    // submitForm relies on when it drops the ones created.
    form->setEnabled(!m_submitting);
    return form;
}

// Builds the row for one line and binds its handlers to the index, not to the line itself, because
// m_lines may move its elements when it grows. The index must be valid here, as the access is
// unchecked.
QWidget* InventoryRequestPage::buildLine(size_t index) {
    RequestLine& line = m_lines[index];
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("requestLine"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* item = new AppDropdownField(QStringLiteral("Ürün seçin"));
    item->setObjectName(QStringLiteral("requestLineItem"));
    QComboBox* items = item->comboBox();
    for (const InventoryItem& stock : m_items.records.items()) {
        // Offers active stock items that have an id. The id is what the line stores, so an item
        // without one could not be requested.
        if (stock.status == u"ACTIVE" && stock.id) {
            items->addItem(stock.name.value_or(QStringLiteral("—")), *stock.id);
        }
    }
    items->setCurrentIndex(line.itemId ? items->findData(*line.itemId) : -1);
    connect(items, &QComboBox::activated, this, [this, items, index](int chosen) {
        // The handler may run after the line count has changed, so the index remembered at build
        // time is tested again.
        if (index < m_lines.size()) {
            m_lines[index].itemId = items->itemData(chosen).toString();
        }
    });
    layout->addWidget(item, 3);
    AppFormFieldOptions numeric;
    // This is a hint for on-screen keyboards and does not stop other characters from being typed,
    // so submitForm still has to parse the text.
    numeric.keyboardType = Qt::ImhFormattedNumbersOnly;
    auto* quantity = new AppFormField(line.quantity, QStringLiteral("Miktar"), numeric);
    quantity->setObjectName(QStringLiteral("requestLineQuantity"));
    auto* onHand = new AppFormField(line.onHand, QStringLiteral("Mevcut Miktar"), numeric);
    onHand->setObjectName(QStringLiteral("requestLineOnHand"));
    for (AppFormField* field : {quantity, onHand}) {
        // The field may have no line edit, so the pointer is tested before the text is centred.
        if (field->lineEdit()) {
            field->lineEdit()->setAlignment(Qt::AlignCenter);
        }
        layout->addWidget(field, 1);
    }
    auto* remove = new AppIconAction(
        AppIcons::kDelete, [] { return QColor::fromRgba(AppColors::kDanger); },
        [this, index] { removeLine(index); }, QStringLiteral("Kalemi Kaldır"));
    remove->setObjectName(QStringLiteral("requestRemoveLine"));
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

// Validates everything first, then builds one request per line, sends them as a group, and on a
// partial failure keeps just the unsent lines for another try. Nothing is sent, and no line is
// changed, until all checks have passed.
QCoro::Task<> InventoryRequestPage::submitForm() {
    // The guard turns false once the page is gone. It has to be tested after each await before a
    // member is used, since the page can be closed while the coroutine is suspended.
    MountGuard guard(this);
    // The form is rebuilt while a submit runs; a second press must not send the lines again.
    if (m_submitting) {
        co_return;
    }
    if (!m_supplier || m_supplier->isEmpty()) {
        showCustomSnackBar(this, QStringLiteral("Lütfen talebin yapılacağı işletmeyi (depoyu) seçin."),
                           true);
        co_return;
    }
    if (m_lines.empty()) {
        showCustomSnackBar(this, QStringLiteral("En az bir kalem eklemelisiniz."), true);
        co_return;
    }
    // Goes through all lines before any request is built, so a missing item in the last line is
    // reported before the amounts are read.
    for (const RequestLine& line : m_lines) {
        if (!line.itemId || line.itemId->isEmpty()) {
            showCustomSnackBar(this, QStringLiteral("Tüm kalemlerde ürün seçin."), true);
            co_return;
        }
    }
    // An empty field keeps its default; a text that does not read, or a negative amount, is refused.
    auto amount = [](const TextController* text, double fallback) -> std::optional<double> {
        if (text->text().trimmed().isEmpty()) {
            return fallback;
        }
        const std::optional<double> value = InventoryNumbers::read(text->text());
        return value && *value >= 0 ? value : std::nullopt;
    };
    // Both lookups may find nothing. The corporation, business and user ids are then left empty in
    // the requests instead of stopping the submit.
    const auto* session = Registry::global().tryFind<SessionContext>();
    const auto* scope = Registry::global().tryFind<SessionScope>();
    std::vector<InventoryRequest> lines;
    for (const RequestLine& line : m_lines) {
        const std::optional<double> quantity = amount(line.quantity, 1);
        const std::optional<double> onHand = amount(line.onHand, 0);
        if (!quantity || !onHand) {
            showCustomSnackBar(this, QStringLiteral("Geçerli bir miktar girin."), true);
            co_return;
        }
        InventoryRequest created = InventoryRequest::create({
            .corporationId = session ? session->selectedCorporationId() : std::nullopt,
            .businessId = session ? session->selectedBusinessId() : std::nullopt,
            .supplierBusinessId = m_supplier,
            .requesterUserId = scope ? scope->currentUserId() : std::nullopt,
            .inventoryItemId = line.itemId,
            .quantity = *quantity,
            .currentQuantity = *onHand,
            .status = InventoryRequestStatus::kPending,
            .requestDate = DateTime::now(),
        });
        // A line sent again after a lost answer keeps its id, so the server can tell the repeat.
        if (line.recordId) {
            created.id = line.recordId;
        }
        lines.push_back(std::move(created));
    }
    // Remembers the ids before the requests are moved into the call, so that a retry can reuse
    // them. It runs after the loop above has accepted every line, and lines and m_lines have the
    // same order here, so one index serves both.
    for (size_t i = 0; i < lines.size(); ++i) {
        m_lines[i].recordId = lines[i].id;
    }
    // Empty on a first attempt; after a partial failure it holds the key of the group already
    // begun. A copy is passed on, and the member stays as it is until the result is known.
    std::optional<QString> groupKey = m_retryGroupKey;
    // Has to be set before the rebuild, because buildForm reads it to disable the new form.
    m_submitting = true;
    rebuildOwn();
    const BulkCreateResult result =
        co_await m_requests.createBulkRequests(std::move(lines), std::move(groupKey));
    if (!guard) {
        co_return;
    }
    // Cleared only after the guard test, as it is a member. Both ways out below depend on it: a
    // form built after this point is enabled again.
    m_submitting = false;
    if (result.complete) {
        showCustomSnackBar(this, QStringLiteral("Talepleriniz başarıyla iletildi."));
        co_await closeForm();
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Talepler oluşturulurken bir hata oluştu."), true);
    // The lines sent stay sent: a second submit sends the rest in the same group.
    m_retryGroupKey = result.groupKey;
    // Drops the lines that were created, counting from the front, which relies on the lines being
    // sent in order. With three lines and created = 2, the first two go and the third stays with
    // its record id and is sent under the kept group key next time. The test for empty keeps
    // front() valid whatever the count.
    for (size_t i = 0; i < result.created && !m_lines.empty(); ++i) {
        m_lines.front().quantity->deleteLater();
        m_lines.front().onHand->deleteLater();
        m_lines.erase(m_lines.begin());
    }
    // Shows the remaining lines and, with m_submitting false again, unlocks the form.
    rebuildOwn();
}

// Asks for new amounts in a dialog, checks them after it has closed, and saves them on its own
// copy of the request. The card on screen changes only through the reload at the end.
QCoro::Task<> InventoryRequestPage::edit(InventoryRequest request) {
    MountGuard guard(this);
    // The coroutine owns both text controllers, not the dialog, so the texts can still be read
    // after the dialog has closed. A missing amount starts as an empty field.
    auto quantity = std::make_unique<TextController>(
        request.quantity ? InventoryNumbers::exact(*request.quantity) : QString());
    auto onHand = std::make_unique<TextController>(
        request.currentQuantity ? InventoryNumbers::exact(*request.currentQuantity) : QString());
    auto* dialog = new AdminDialog(
        request.itemName.value_or(QStringLiteral("Talep")) + QStringLiteral(" - Düzenle"), 420);
    dialog->setObjectName(QStringLiteral("requestEditDialog"));
    AppFormFieldOptions numeric;
    numeric.keyboardType = Qt::ImhFormattedNumbersOnly;
    auto* asked = new AppFormField(quantity.get(), QStringLiteral("İstenen Miktar"), numeric);
    asked->setObjectName(QStringLiteral("requestEditQuantity"));
    auto* held = new AppFormField(onHand.get(), QStringLiteral("Mevcut Miktar"), numeric);
    held->setObjectName(QStringLiteral("requestEditOnHand"));
    dialog->content()->addWidget(asked);
    dialog->content()->addWidget(held);
    auto* back = new AppButton(AppButton::Variant::Secondary, QStringLiteral("Vazgeç"),
                               std::nullopt, [dialog] { dialog->dismiss(false); });
    back->setObjectName(QStringLiteral("requestEditCancel"));
    auto* save = new AppButton(AppButton::Variant::Primary, QStringLiteral("Kaydet"),
                               std::nullopt, [dialog] { dialog->dismiss(true); });
    save->setObjectName(QStringLiteral("requestEditSave"));
    dialog->actions()->addWidget(back);
    dialog->actions()->addWidget(save);
    if (QWidget* editor = asked->editor()) {
        editor->setFocus();
    }
    const QVariant answer = co_await DialogHost::open(this, dialog);
    // The save button answers true and the cancel button false. Anything that is not a bool, such
    // as an empty answer from a dialog closed another way, counts as cancelled.
    if (!guard || answer.typeId() != QMetaType::Bool || !answer.toBool()) {
        co_return;
    }
    const std::optional<double> newQuantity = InventoryNumbers::read(quantity->text());
    const std::optional<double> newOnHand = InventoryNumbers::read(onHand->text());
    // An empty on-hand field is allowed and is not refused; a text that does not read, or -1, is.
    const bool onHandRefused =
        !onHand->text().trimmed().isEmpty() && (!newOnHand || *newOnHand < 0);
    // The requested amount must be present and above zero, so 0 is refused here, while 0 is
    // accepted for the amount on hand.
    if (!newQuantity || *newQuantity <= 0 || onHandRefused) {
        showCustomSnackBar(this, QStringLiteral("Geçerli bir miktar girin."), true);
        co_return;
    }
    request.quantity = *newQuantity;
    // Without a number read, the request keeps the on-hand amount it had.
    if (newOnHand) {
        request.currentQuantity = *newOnHand;
    }
    const bool saved = co_await m_requests.editRequest(std::move(request));
    if (!guard) {
        co_return;
    }
    if (saved) {
        showCustomSnackBar(this, QStringLiteral("Talep güncellendi."));
    } else {
        showCustomSnackBar(this, QStringLiteral("Talep güncellenemedi (onaylanmış olabilir)."),
                           true);
    }
    // Reloads after a refusal as well, since the request may have been approved in the meantime
    // and its card would then show an outdated status and buttons.
    co_await m_requests.grid(this);
}

// Asks first, then cancels. Success has no message of its own; the reloaded list shows it. The
// reload also follows a failure, so the card reflects the current status.
QCoro::Task<> InventoryRequestPage::cancel(InventoryRequest request) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Talebi İptal Et"),
        request.itemName.value_or(QStringLiteral("Ürün")) +
            QStringLiteral(" talebini iptal etmek istiyor musunuz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("İptal Et"), 420, nullptr,
        AppButton::Variant::Danger);
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    if (!guard || !confirmed) {
        co_return;
    }
    const bool cancelled = co_await m_requests.cancelRequest(std::move(request));
    if (!guard) {
        co_return;
    }
    if (!cancelled) {
        showCustomSnackBar(this, QStringLiteral("Talep iptal edilemedi."), true);
    }
    co_await m_requests.grid(this);
}

// Takes the received amount, an optional note and the back-order choice from the dialog. A failed
// save returns without a reload, so the shipped request keeps its card and can be received again.
QCoro::Task<> InventoryRequestPage::receive(InventoryRequest request) {
    MountGuard guard(this);
    auto* dialog = new InventoryReceiveDialog(request);
    const std::optional<InventoryReceiveResult> result =
        co_await InventoryReceiveDialog::ask(this, dialog);
    if (!guard || !result) {
        co_return;
    }
    // result is const, so moving the note straight out of it would only copy it; this separate
    // copy is the one handed over. result itself is still needed for the message below.
    std::optional<QString> note = result->note;
    const bool received = co_await m_requests.receiveRequest(
        std::move(request), result->createBackOrder, std::move(note), result->receivedQuantity);
    if (!guard) {
        co_return;
    }
    if (!received) {
        showCustomSnackBar(this, QStringLiteral("Teslimat kaydedilemedi."), true);
        co_return;
    }
    // The wording follows the choice made in the dialog: with a back order, it adds that a new
    // request was opened for the missing amount.
    showCustomSnackBar(this, result->createBackOrder
                                 ? QStringLiteral("Teslimat kaydedildi, eksik miktar için yeni "
                                                  "talep açıldı.")
                                 : QStringLiteral("Teslimat kaydedildi."));
    co_await m_requests.grid(this);
}

// --- Gelen Talepler -------------------------------------------------------

void InventoryRequestPage::rebuildIncoming() {
    // The cards are built in a callback, so fillGroups can skip the work during a load and run it
    // only after the old cards have been cleared.
    fillGroups(m_incoming, m_incomingList, m_requests.incomingGroups.items().empty(),
               QStringLiteral("Bekleyen talep yok."), u"done_all", "incomingEmpty", [this] {
                   for (const IncomingItemGroup& group : m_requests.incomingGroups.items()) {
                       m_incomingList->addWidget(incomingCard(group));
                   }
               });
}

// Shared by the incoming and shipping tabs. During a load it shows the loader and leaves the list
// alone; otherwise it clears the list, adds the empty state if needed, runs the callback and
// switches to the content. The callback runs for an empty list too, where its loop adds nothing.
void InventoryRequestPage::fillGroups(QStackedWidget* stack, QVBoxLayout* list, bool empty,
                                      const QString& emptyText, const char16_t* emptyIcon,
                                      const char* emptyName, const std::function<void()>& cards) {
    if (m_requests.isLoading()) {
        stack->setCurrentIndex(0);
        return;
    }
    clearLayout(list);
    if (empty) {
        auto* state = new AppEmptyState(emptyText, AppIcons::glyph(emptyIcon).value_or(0));
        state->setObjectName(QString::fromLatin1(emptyName));
        list->addWidget(state);
    }
    cards();
    // Takes up the free height so that a few cards stay at the top instead of spreading out.
    // clearLayout runs before each refill, so the stretch always ends up after the last card.
    list->addStretch(1);
    stack->setCurrentIndex(1);
}

// Shows one item with the total asked for, and one row for each request behind that total. Tapping
// a row starts decide for that request.
QWidget* InventoryRequestPage::incomingCard(const IncomingItemGroup& group) {
    QWidget* header = requestPageGroupHeader(
        "incomingHeader", u"inventory", group.itemName, "incomingItem",
        requestPageCount(group.requests.size()) + QStringLiteral(" farklı işletme bekliyor"),
        "incomingCount");
    // The cast is valid because requestPageGroupHeader gives the header a QHBoxLayout; changing
    // the layout there would break this unchecked cast. The header's texts have stretch 1, so the
    // total appended after them lands at the right edge.
    auto* line = static_cast<QHBoxLayout*>(header->layout());
    auto* total = new QVBoxLayout;
    total->setSpacing(0);
    auto* figure = requestPageLabel(InventoryNumbers::whole(group.totalQuantity),
                                    AppTextStyles::cardTitle().withPixelSize(22).withWeight(QFont::Bold),
                                    "incomingTotal");
    figure->setAlignment(Qt::AlignRight);
    total->addWidget(figure, 0, Qt::AlignRight);
    total->addWidget(requestPageLabel(QStringLiteral("TOPLAM"), AppTextStyles::caption(),
                                      "incomingTotalCaption"),
                     0, Qt::AlignRight);
    line->addLayout(total);

    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const InventoryRequest& request : group.requests) {
        column->addWidget(new AppDivider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("incomingRow"));
        auto* rowLine = new QHBoxLayout(row);
        rowLine->setContentsMargins(4, 4, 4, 4);
        auto* rowTexts = new QVBoxLayout;
        rowTexts->setSpacing(2);
        rowTexts->addWidget(requestPageLabel(
            businessName(request.businessId.value_or(QString()))
                .value_or(QStringLiteral("Bilinmeyen İşletme")),
            AppTextStyles::bodyMd(), "incomingRowBusiness"));
        rowTexts->addWidget(requestPageLabel(
            QStringLiteral("Bu üründen ") + InventoryNumbers::whole(request.quantity.value_or(0)) +
                QStringLiteral(" adet istendi"),
            AppTextStyles::caption(), "incomingRowQuantity"));
        rowLine->addLayout(rowTexts, 1);
        rowLine->addWidget(new ThemedGlyph(AppIcons::glyph(u"open_in_new").value_or(0), 18,
                                           [] { return AppTokens::textSecondary(); }),
                           0, Qt::AlignVCenter);
        // Captures a copy of the request, because the group it comes from may be replaced by a
        // reload before the tap. The task that decide returns is dropped, so decide reports its
        // own errors.
        InkResponse::attachTap(row, AppTokens::accentReadable(),
                               [this, request] { decide(request); });
        column->addWidget(row);
    }
    return groupCard(QStringLiteral("incomingGroup"), QStringLiteral("incoming:") + group.itemName,
                     header, rows);
}

// Starts from one request but decides on all those the controller returns as related to it. The
// dialog gives back the decided requests, which are then saved one by one before the incoming list
// is loaded again.
QCoro::Task<> InventoryRequestPage::decide(InventoryRequest request) {
    MountGuard guard(this);
    std::vector<InventoryRequest> related;
    try {
        related = co_await m_requests.getRelatedRequests(std::move(request));
    } catch (...) {
        // The page may have closed during the await, so the guard is tested here too. The message
        // must be shown inside the handler, since std::current_exception is empty once it is left.
        if (guard) {
            showApiError(this, std::current_exception(), QStringLiteral("İşlem başarısız."));
        }
        co_return;
    }
    if (!guard) {
        co_return;
    }
    auto* dialog = new InventoryFulfillmentDialog(std::move(related));
    std::optional<std::vector<InventoryRequest>> decided =
        co_await InventoryFulfillmentDialog::ask(this, dialog);
    if (!guard || !decided) {
        co_return;
    }
    // The page may close between the calls; the controller outlives it.
    InventoryRequestController& requests = m_requests;
    bool partial = false;
    // A failed line does not stop the rest, and partial stays true once set. With three lines
    // where the second fails, the third is still sent and the user is told that some were not
    // updated. The guard is left untested inside the loop, so a closed page does not leave the
    // decisions half sent.
    for (InventoryRequest& line : *decided) {
        const bool done = co_await requests.decideRequest(std::move(line));
        partial = partial || !done;
    }
    if (!guard) {
        co_return;
    }
    if (partial) {
        showCustomSnackBar(this, QStringLiteral("Bazı talepler güncellenemedi."), true);
    } else {
        showCustomSnackBar(this, QStringLiteral("Talepler işlendi."));
    }
    co_await m_requests.fetchAndGroupIncoming(this);
}

// --- Sevkiyat -------------------------------------------------------------

void InventoryRequestPage::rebuildShipping() {
    // Worked out again at each rebuild, so the cards follow the business selected at that time.
    // One value is passed to all cards of the rebuild.
    const bool operates = StockAuthz::canOperate(requestPageBusinessId());
    fillGroups(m_shipping, m_shippingList, m_requests.shippingGroups.items().empty(),
               QStringLiteral("Sevkiyat bekleyen paket yok."), u"inventory_2", "shippingEmpty",
               [this, operates] {
                   for (const ShippingBusinessGroup& group : m_requests.shippingGroups.items()) {
                       m_shippingList->addWidget(shippingCard(group, operates));
                   }
               });
}

// Users without the right to operate still see the packages, but the revert icon of each row is
// disabled and the two package buttons are not created.
QWidget* InventoryRequestPage::shippingCard(const ShippingBusinessGroup& group, bool operates) {
    QWidget* header = requestPageGroupHeader(
        "shippingHeader", u"local_shipping", group.businessName, "shippingBusiness",
        requestPageCount(group.requests.size()) + QStringLiteral(" kalem ürün sevkiyata hazır"),
        "shippingCount");

    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const InventoryRequest& request : group.requests) {
        column->addWidget(new AppDivider);
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("shippingRow"));
        auto* rowLine = new QHBoxLayout(row);
        rowLine->setContentsMargins(4, 2, 4, 2);
        auto* rowTexts = new QVBoxLayout;
        rowTexts->setSpacing(2);
        rowTexts->addWidget(requestPageLabel(request.itemName.value_or(QStringLiteral("Ürün")),
                                             AppTextStyles::bodyMd(), "shippingRowItem"));
        QString subtitle = InventoryNumbers::whole(request.approvedQuantity.value_or(0)) +
                           QStringLiteral(" Adet Onaylı");
        // A missing note and an empty one are treated alike, so no separator is left hanging after
        // the amount. The dereference is valid because a non-empty text implies a value.
        if (!request.approvalNote.value_or(QString()).isEmpty()) {
            subtitle += QStringLiteral(" · ") + *request.approvalNote;
        }
        rowTexts->addWidget(
            requestPageLabel(subtitle, AppTextStyles::caption(), "shippingRowQuantity"));
        rowLine->addLayout(rowTexts, 1);
        auto* revert = new AppIconAction(
            AppIcons::glyph(u"restore").value_or(0),
            [] { return QColor::fromRgba(AppColors::kDanger); },
            [this, request] { revertOne(request); }, QStringLiteral("Bu Ürünü Onaya Geri Gönder"));
        revert->setObjectName(QStringLiteral("shippingRowRevert"));
        revert->setEnabled(operates);
        rowLine->addWidget(revert, 0, Qt::AlignVCenter);
        column->addWidget(row);
    }
    if (operates) {
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        // The handler holds its own copy of the group, so it still acts on the requests this card
        // showed after the controller has replaced its list.
        auto* back = new AppButton(AppButton::Variant::Danger, QStringLiteral("Paketi Geri Al"),
                                   AppIcons::glyph(u"undo"), [this, group] { revertGroup(group); });
        back->setObjectName(QStringLiteral("shippingRevertAll"));
        // The handler has to write this->ship, because the local button pointer is also called
        // ship and hides the method.
        auto* ship = new AppButton(AppButton::Variant::Primary, QStringLiteral("Sevkiyatı Onayla"),
                                   AppIcons::glyph(u"local_shipping"),
                                   ButtonAction::Running([this, group] { return this->ship(group); }));
        ship->setObjectName(QStringLiteral("shippingShip"));
        // The stretch factors 1 and 2 give the ship button twice the share of the row.
        buttons->addWidget(back, 1);
        buttons->addWidget(ship, 2);
        column->addLayout(buttons);
    }
    return groupCard(QStringLiteral("shippingGroup"),
                     QStringLiteral("shipping:") + group.businessName, header, rows);
}

// Confirms once for the whole package, then ships its requests one after another. Failures are
// gathered through a callback, and the user sees one message at the end, whatever the number of
// failed items.
QCoro::Task<> InventoryRequestPage::ship(ShippingBusinessGroup group) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Sevkiyatı Başlat"),
        group.businessName + QStringLiteral(" işletmesine ait ") +
            requestPageCount(group.requests.size()) +
            QStringLiteral(" kalem ürünü kargoya vermek istediğinize emin misiniz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Sevkiyatı Onayla"), 420, nullptr,
        AppButton::Variant::Success);
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    if (!guard || !confirmed) {
        co_return;
    }
    // Held by a shared pointer so that the callback and its copies own the slot together with this
    // coroutine and never refer to a local that is gone.
    auto firstError = std::make_shared<std::optional<QString>>();
    // Keeps the first error and ignores later ones. An exception_ptr cannot be inspected directly,
    // so it is rethrown to find its type: an ApiException gives its message, anything else the
    // plain word "hata".
    std::function<void(std::exception_ptr)> onError = [firstError](std::exception_ptr error) {
        if (*firstError) {
            return;
        }
        try {
            std::rethrow_exception(error);
        } catch (const ApiException& api) {
            *firstError = api.message();
        } catch (...) {
            *firstError = QStringLiteral("hata");
        }
    };
    // A local reference, so that the loop does not read a member of a page that may have closed
    // between two calls. The guard is tested after the loop, and the whole package is sent either
    // way.
    InventoryRequestController& requests = m_requests;
    for (InventoryRequest& request : group.requests) {
        co_await requests.shipRequest(std::move(request), onError);
    }
    if (!guard) {
        co_return;
    }
    // The first star follows the shared pointer, the second takes the text out of the optional.
    if (*firstError) {
        showCustomSnackBar(this, QStringLiteral("Bazı kalemler gönderilemedi: ") + **firstError,
                           true);
    } else {
        showCustomSnackBar(this, QStringLiteral("Sevkiyat kargoya verildi."));
    }
    // Reloads after errors as well, because some items of the package may have left while others
    // stayed.
    co_await requestPageLoadShipping(m_requests);
}

// Sends each request of the package back for approval, carrying on after a failure. With four
// items of which one is refused, failed is 1, three are reverted and the message says that some
// were not. The reload then shows what is left.
QCoro::Task<> InventoryRequestPage::revertGroup(ShippingBusinessGroup group) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Tüm Paketi Geri Al"),
        group.businessName + QStringLiteral(" için hazırlanan ") +
            requestPageCount(group.requests.size()) +
            QStringLiteral(" kalemin tamamını onaya geri çekmek istediğinize emin misiniz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Hepsini Geri Al"), 420, nullptr,
        AppButton::Variant::Danger);
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    if (!guard || !confirmed) {
        co_return;
    }
    // As in ship, the loop works through a local reference and finishes even if the page closes
    // meanwhile; the guard is tested before anything is shown.
    InventoryRequestController& requests = m_requests;
    size_t failed = 0;
    for (InventoryRequest& request : group.requests) {
        const bool reverted = co_await requests.revertToPending(std::move(request));
        failed += reverted ? 0 : 1;
    }
    if (!guard) {
        co_return;
    }
    if (failed > 0) {
        showCustomSnackBar(this, QStringLiteral("Bazı kalemler onaya geri gönderilemedi."), true);
    } else {
        showCustomSnackBar(this, QStringLiteral("Tüm paket onaya geri gönderildi."));
    }
    co_await requestPageLoadShipping(m_requests);
}

// Does for one row what revertGroup does for a package. With a single call, m_requests is read
// before the coroutine suspends on it, so no local reference is needed.
QCoro::Task<> InventoryRequestPage::revertOne(InventoryRequest request) {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Onaya Geri Gönder"),
        request.itemName.value_or(QString()) +
            QStringLiteral(" ürününü sevkiyat listesinden çıkarıp tekrar \"Gelen Talepler\" "
                           "listesine göndermek istiyor musunuz?"),
        QStringLiteral("Vazgeç"), QStringLiteral("Geri Al"), 420, nullptr,
        AppButton::Variant::Danger);
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    if (!guard || !confirmed) {
        co_return;
    }
    const bool reverted = co_await m_requests.revertToPending(std::move(request));
    if (!guard) {
        co_return;
    }
    // Returns without a reload: with one item a refusal leaves nothing half done, unlike in
    // revertGroup, where other items may have moved.
    if (!reverted) {
        showCustomSnackBar(this, QStringLiteral("Ürün onaya geri gönderilemedi."), true);
        co_return;
    }
    showCustomSnackBar(this, QStringLiteral("Ürün onaya geri gönderildi."));
    co_await requestPageLoadShipping(m_requests);
}
