/*
 * Lists the supply routes, each pairing a requesting business with a supplier it may request from,
 * and lets managers add and delete them. The screen holds no copy of the routes: it reads the
 * controller's records, and rebuild() draws the whole list anew when the loading flag, the records
 * or the business list notifies. Adding and deleting only call the controller and leave the cards
 * alone, so the list follows the records. Cards are built in slices over several turns, which is
 * why each rebuild first cancels the build before it.
 */
#include "screens/inventory/inventory_supply_route_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/app_icons.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "controllers/admin/business_controller.h"
#include "controllers/inventory/inventory_supply_route_controller.h"
#include "services/inventory/stock_authz.h"
#include "util/registry.h"
#include "util/session_context.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/animations/digital_fade_in.h"
#include "widgets/app_card.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_new_button.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"
#include "widgets/inventory/supply_route_dialog.h"
#include "widgets/records/pending_tag.h"
#include "widgets/staged_build.h"
#include "widgets/suitable_width_column.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

namespace {

QList<TutorialStep> supplyRouteHelp() {
    return {
        {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekranda hangi işletmenin hangi tedarikçi işletmeden (depodan) malzeme "
                        "talep edebileceğini tanımlarsınız. Bu yetkiler, Malzeme Talepleri "
                        "ekranında hangi işletmenin hangi depodan talep açabileceğini belirler."),
         std::nullopt},
        {AppIcons::kAdd, QStringLiteral("Yeni Yetki Tanımla"),
         QStringLiteral("'Yeni Yetki Tanımla' butonuyla bir talep eden işletme ile bir tedarikçi "
                        "işletme eşleştirip yeni bir rota oluşturabilirsiniz. Bir işletme "
                        "kendisinden talep oluşturamaz; aynı işletmeyi hem talep eden hem "
                        "tedarikçi olarak seçemezsiniz."),
         std::nullopt},
        {AppIcons::kDelete, QStringLiteral("Silme ve Yenileme"),
         QStringLiteral("Listede tanımlı rotalar görünür; her satırdaki çöp kutusu simgesiyle "
                        "ilgili yetkiyi silebilirsiniz. Yenile düğmesi rota listesini sunucudan "
                        "tekrar yükler."),
         std::nullopt},
    };
}

const QColor kDeleteRed(0xE5, 0x39, 0x35);
// With 8 cards a turn, a list of 20 routes is built as 8, 8 and 4.
constexpr int kCardsPerTurn = 8;

// The argument is constructed before put() runs, so each call makes a controller even when the
// registered one is returned. Its constructor therefore must not start work that matters.
InventorySupplyRouteController& registeredController() {
    // The registry keeps the instance of start-up; a new one is put only when none is.
    return Registry::global().put<InventorySupplyRouteController>(
        std::make_unique<InventorySupplyRouteController>());
}

// Free, so that no closure has to outlive the dialog that holds it.
QCoro::Task<bool> addRoute(InventorySupplyRouteController* controller, QPointer<QWidget> screen,
                           QString requester, QString supplier) {
    // The pointer turns null when the screen is destroyed, so a dialog that outlives it gets false
    // and no request is started.
    if (!screen) {
        co_return false;
    }
    // The arguments were taken by value and live in the coroutine's frame, so they survive the
    // wait. After it only the local result is read, never the screen, which may be gone by then.
    const bool added = co_await controller->addRoute(screen, std::move(requester), std::move(supplier));
    co_return added;
}

// The right to create stock items in the selected business also decides who may add and delete
// routes here.
bool isManager() {
    return StockAuthz::canCreateItem(Registry::global().find<SessionContext>().selectedBusinessId());
}

}  // namespace

InventorySupplyRouteScreen::InventorySupplyRouteScreen(QWidget* parent)
    : QWidget(parent), m_controller(registeredController()), m_cardBuild(new StagedBuild(this)) {
    setObjectName(QStringLiteral("inventorySupplyRouteScreen"));
    // Page 0 is the loader and page 1 the scrolled list. rebuild() picks them by index, so the
    // order of the two addWidget calls matters.
    m_pages = new QStackedWidget;
    m_pages->addWidget(new AppLoader);
    auto* column = new QWidget;
    m_list = new QVBoxLayout(column);
    m_list->setContentsMargins(16, 8, 16, 24);
    m_list->setSpacing(10);
    m_pages->addWidget(makeTransparentScroll(suitableWidthColumn(column)));

    auto* scaffold = new AppScreenScaffold(QStringLiteral("Tedarik Yetkileri"), m_pages);
    auto* refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); },
        [this] { m_controller.loadRoutes(this); }, QStringLiteral("Yenile"));
    refresh->setObjectName(QStringLiteral("routeRefresh"));
    scaffold->addBarAction(refresh);
    scaffold->addBarAction(
        new AppHelpButton(QStringLiteral("Tedarik Yetkileri Nedir?"), supplyRouteHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);

    // Subscribed before loadRoutes() is called below, so that changes made by the load already
    // reach rebuild().
    m_controller.isLoading.subscribe(this, [this] { rebuild(); });
    m_controller.records.subscribe(this, [this] { rebuild(); });
    // Cards show business names, which may arrive after the routes, so a change of the business
    // list redraws them too. Without a registered BusinessController the screen still works, with
    // the fallback name on its cards.
    if (auto* businesses = Registry::global().tryFind<BusinessController>()) {
        businesses->businesses().subscribe(this, [this] { rebuild(); });
        businesses->grid(this);
    }
    m_controller.loadRoutes(this);
    // Draws the first state directly, without relying on a notification from the load.
    rebuild();
}

// Both a missing controller and an id it has no name for end in the same fallback text.
QString InventorySupplyRouteScreen::businessName(const QString& id) {
    const auto* businesses = Registry::global().tryFind<BusinessController>();
    return (businesses ? businesses->businessName(id) : std::nullopt)
        .value_or(QStringLiteral("Bilinmeyen"));
}

void InventorySupplyRouteScreen::rebuild() {
    m_pages->setCurrentIndex(m_controller.isLoading.get() ? 0 : 1);
    // Must come before clearLayout(), or a slice still due from the earlier build could add its
    // cards to the new list.
    m_cardBuild->cancel();  // cards of the list going
    clearLayout(m_list);
    // Read once per rebuild and handed to each card, so the add button and the delete icons of one
    // build agree.
    const bool manager = isManager();
    if (manager) {
        auto* add = new AppNewButton([this] { openAddDialog(); },
                                     QStringLiteral("Yeni Yetki Tanımla"));
        add->setObjectName(QStringLiteral("routeNewButton"));
        m_list->addWidget(add);
    }
    // The stretch has to be the last item before the build starts: cards go in above it, which
    // keeps them below the add button and packed to the top.
    m_list->addStretch(1);
    // A long list built whole held the window: a slice of cards a turn.
    m_cardBuild->addRowsAboveLast(m_list, int(m_controller.records.size()), kCardsPerTurn,
                                  [this, manager](int i) -> QWidget* {
                                      // The row count is fixed when the build starts, but later
                                      // slices read the live records. If 10 routes shrink to 6 in
                                      // between, index 6 gives null instead of reading past the
                                      // end.
                                      return size_t(i) < m_controller.records.size()
                                                 ? routeCard(i, manager)
                                                 : nullptr;
                                  });
}

QWidget* InventorySupplyRouteScreen::routeCard(int index, bool manager) {
    // A reference into the controller's records, good only during this call; anything a closure
    // needs later must be copied.
    const InventorySupplyRoute& route = m_controller.records.at(size_t(index));
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    auto* title = new ElidedLabel(businessName(route.requesterBusinessId.value_or(QString())),
                                  AppTextStyles::cardTitle(), 1);
    title->setObjectName(QStringLiteral("routeRequester"));
    texts->addWidget(title);
    auto* subtitle = new ElidedLabel(
        QStringLiteral("Şuradan isteyebilir: ") +
            businessName(route.supplierBusinessId.value_or(QString())),
        AppTextStyles::bodySm(), 1);
    subtitle->setObjectName(QStringLiteral("routeSupplier"));
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    // A route made or changed offline waits in the business's journal.
    auto* pending =
        new PendingTag(BoxScope::Business, QStringLiteral("InventorySupplyRoute"), route.id);
    pending->setObjectName(QStringLiteral("routePending"));
    line->addWidget(pending, 0, Qt::AlignVCenter);
    if (manager) {
        // Copied for the click handler, which may run long after the record has moved or gone.
        const QString id = route.id.value_or(QString());
        auto* remove = new AppIconAction(
            AppIcons::kDelete, [] { return AppTokens::readable(kDeleteRed, 3.0); },
            [this, id] { m_controller.deleteRoute(this, id); }, QStringLiteral("Sil"));
        remove->setObjectName(QStringLiteral("routeDeleteButton"));
        line->addWidget(remove, 0, Qt::AlignVCenter);
    }
    auto* card = new AppCard(row);
    card->setObjectName(QStringLiteral("routeCard"));
    DigitalFadeIn::attach(card);
    return card;
}

// The choices are collected when the dialog opens, so businesses loaded later appear only the next
// time. Without a BusinessController the list is empty.
void InventorySupplyRouteScreen::openAddDialog() {
    SupplyRouteDialog::Businesses choices;
    if (const auto* businesses = Registry::global().tryFind<BusinessController>()) {
        for (const Business& business : businesses->businesses().items()) {
            choices.emplace_back(business.id.value_or(QString()), business.name.value_or(QString()));
        }
    }
    // The closure captures the controller and a guarded pointer instead of `this`, so it can still
    // be called after the screen is destroyed. The controller is held by the registry, not by the
    // screen.
    InventorySupplyRouteController* controller = &m_controller;
    QPointer<QWidget> screen(this);
    // A plain lambda that returns the free coroutine's task: addRoute() keeps its own copies of
    // the arguments, so the captures are not needed once the call has returned.
    SupplyRouteDialog::AddRoute add = [controller, screen](QString requester, QString supplier) {
        return addRoute(controller, screen, std::move(requester), std::move(supplier));
    };
    DialogHost::open(this, new SupplyRouteDialog(choices, std::move(add)));
}
