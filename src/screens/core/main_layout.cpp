/*
 * Arranges the side menu, the open screen and the scrim, and keeps them in step with the session.
 * Session changes are gathered into one queued refresh, which renews the menu and replaces the
 * screen only if the selected corporation or business differs from the one it was built for. Menu
 * choices reach the same switcher through openScreen. The window's width decides whether the menu
 * stands beside the screen or slides over it as a drawer, and the drawer state has meaning only in
 * the narrow form.
 */
#include "screens/core/main_layout.h"

#include "services/insurance/insurance_authz.h"

#include "config/app_tokens.h"
#include "config/menu_tree.h"
#include "config/screen_keys.h"
#include "controllers/media/media_controller.h"
#include "screens/core/main_panel.h"
#include "screens/core/side_menu.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/core/notification_ws_service.h"
#include "util/registry.h"
#include "widgets/animations/screen_switcher.h"
#include "widgets/core/notification_banner_host.h"
#include "widgets/snack_bars.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QRgb kDrawerScrim = 0x8A000000;

// The layout keeps a reference to the result, so the empty fallback is static and outlives it.
// Registered factories must outlive the layout in the same way.
const ScreenFactories& registeredFactories() {
    static const ScreenFactories none;
    const ScreenFactories* found = Registry::global().tryFind<ScreenFactories>();
    return found ? *found : none;
}

}  // namespace

MainLayout::MainLayout(QWidget* parent)
    : MainLayout(Registry::global().find<AuthService>(), registeredFactories(), parent) {}

MainLayout::MainLayout(AuthService& session, const ScreenFactories& factories, QWidget* parent)
    : QWidget(parent)
    , m_session(session)
    , m_factories(factories)
    , m_switcher(new ScreenSwitcher(this))
    , m_menu(new SideMenu(session, this))
    , m_scrim(new QWidget(this))
    , m_notifications(new NotificationWsService(session, this)) {
    setObjectName(QStringLiteral("mainLayout"));
    // The library's state outlives its screen; the first one registered stays.
    if (!Registry::global().has<MediaController>()) {
        Registry::global().put<MediaController>(std::make_unique<MediaController>(session));
    }
    m_switcher->setObjectName(QStringLiteral("mainLayoutScreen"));
    m_scrim->setObjectName(QStringLiteral("mainLayoutScrim"));
    m_scrim->setAttribute(Qt::WA_StyledBackground);
    // The alpha byte 0x8A is 138 of 255, so the screen behind the drawer is darkened by a little
    // over half.
    m_scrim->setStyleSheet(u"background: rgba(0, 0, 0, %1);"_qs.arg(qAlpha(kDrawerScrim)));
    m_scrim->installEventFilter(this);
    m_scrim->hide();
    connect(m_menu, &SideMenu::itemSelected, this, &MainLayout::onItemSelected);

    m_items = MenuTree::build(menuGates());
    m_menu->setItems(m_items);
    m_screenKey = ScreenKeys::kMainPanel;
    // Remembers the selection the first screen is built for; a refresh that finds the same one
    // then leaves that screen alone.
    m_shownScope = scopeKey();
    m_switcher->setScreen(createScreen(m_screenKey), m_screenKey);

    connect(m_notifications, &NotificationWsService::notificationReceived, this,
            [this](const NotificationMessage& message) {
                NotificationBannerHost::of(this)->show(message.title, message.body);
            });
    // Started after the connection above, so that even the first message has a receiver.
    m_notifications->start();
    watchSession();
    applyWidth();
}

MainLayout::~MainLayout() {
    // The service is a child and would be deleted only in the base destructor, when this class's
    // members are already gone. Stopping it here ends its work while they still exist.
    m_notifications->stop();
}

QString MainLayout::scopeKeyFor(const std::optional<QString>& corporationId,
                                const std::optional<QString>& businessId) {
    // Corporation 12 with business 5 gives "12/5", and without a business "12/null", so dropping
    // the business counts as a change too.
    return corporationId.value_or(u"null"_qs) + u'/' + businessId.value_or(u"null"_qs);
}

QString MainLayout::scopeKey() const {
    const std::optional<Business>& business = m_session.selectedBusiness();
    // A business without an id gives the same key as no business.
    return scopeKeyFor(m_session.selectedCorporationId(),
                       business ? business->id : std::optional<QString>());
}

MenuGates MainLayout::menuGates() const {
    MenuGates gates;
    gates.admin = m_session.isAdmin();
    gates.corporationSelected = m_session.selectedCorporationId().has_value();
    const std::optional<Business>& business = m_session.selectedBusiness();
    gates.businessSelected = business.has_value();
    const QString businessId = business ? business->id.value_or(QString()) : QString();
    // The two functions below ask the session when they are called, but the business id is fixed
    // now. Gates are therefore made anew for each menu build, and the session must outlive them.
    const AuthService* session = &m_session;
    gates.screenEnabled = [session](const QString& key) {
        return session->isCorpScreenEnabled(key);
    };
    gates.moduleAccess = [session, businessId](const QString& module) {
        return session->hasModuleAccess(businessId, module);
    };
    // The insurance finance entries follow the insurance pages' own edit check.
    gates.insuranceCanEdit = gates.admin || InsuranceAuthz::canEdit(businessId);
    gates.notificationSender =
        std::ranges::find(m_session.roles(), u"notification-sender"_qs) != m_session.roles().end();
    return gates;
}

QWidget* MainLayout::currentScreen() const {
    return m_switcher->currentScreen();
}

QWidget* MainLayout::createScreen(const QString& key) const {
    // Made inside the switcher, where it is shown (see ScreenFactories).
    if (key == ScreenKeys::kMainPanel) {
        return new MainPanel(m_session, m_factories, m_switcher);
    }
    // The title is read from m_items, so the items have to be renewed before a screen is built for
    // a new selection.
    return m_factories.create(key, MenuTree::titleOf(m_items, key), m_switcher);
}

void MainLayout::watchSession() {
    const auto changed = [this] { scheduleRefresh(); };
    m_session.isAdmin.subscribe(this, changed);
    m_session.roles.subscribe(this, changed);
    m_session.permissions.subscribe(this, changed);
    m_session.selectedCorporationId.subscribe(this, changed);
    m_session.selectedCorporation.subscribe(this, changed);
    m_session.selectedBusiness.subscribe(this, changed);
}

// Changes come in bursts (a new corporation moves the business too); they
// are taken together once the burst is over.
void MainLayout::scheduleRefresh() {
    // The first change of a burst queues the refresh and the rest return here, so three changes in
    // one turn cost one rebuild.
    if (m_refreshPending) {
        return;
    }
    m_refreshPending = true;
    QMetaObject::invokeMethod(this, &MainLayout::refresh, Qt::QueuedConnection);
}

void MainLayout::refresh() {
    // Cleared first, so that a change set off by the work below queues another refresh instead of
    // being lost.
    m_refreshPending = false;
    m_items = MenuTree::build(menuGates());
    m_menu->setItems(m_items);
    const QString scope = scopeKey();
    // With the selection unchanged, only the menu is renewed. Without this exit a mere change of
    // roles would discard the open screen and build it again.
    if (scope == m_shownScope) {
        return;
    }
    m_shownScope = scope;
    // A screen the new selection may not open is not built for it at all.
    if (!leaveScreenIfClosed()) {
        m_switcher->setScreen(createScreen(m_screenKey), m_screenKey);
    }
}

// Returns true when it has put the dashboard in place, which tells refresh not to build a screen
// again. The dashboard itself is exempt from the menu check, since it is the place to fall back
// to.
bool MainLayout::leaveScreenIfClosed() {
    if (m_screenKey == ScreenKeys::kMainPanel ||
        MenuTree::screenKeys(m_items).contains(m_screenKey)) {
        return false;
    }
    m_screenKey = ScreenKeys::kMainPanel;
    m_switcher->setScreen(createScreen(m_screenKey), m_screenKey);
    showSnackBar(this, kScreenClosedMessage);
    return true;
}

void MainLayout::openScreen(const QString& key) {
    // Because of this exit, refresh cannot come through here to rebuild the same key for a new
    // selection; it calls the switcher itself.
    if (key == m_screenKey) {
        return;
    }
    m_screenKey = key;
    m_switcher->setScreen(createScreen(key), key);
}

void MainLayout::onItemSelected(const QString& key) {
    // The drawer closes even when the chosen screen is already the open one.
    if (!m_wide) {
        closeDrawer();
    }
    openScreen(key);
}

void MainLayout::openDrawer() {
    if (m_wide || m_drawerOpen) {
        return;
    }
    m_drawerOpen = true;
    m_scrim->setGeometry(rect());
    m_scrim->show();
    // The scrim is raised before the menu: it has to cover the screen but lie under the menu, or
    // it would take the menu's clicks.
    m_scrim->raise();
    m_menu->setGeometry(0, 0, SideMenu::kWidth, height());
    m_menu->show();
    m_menu->raise();
    // With the focus in the menu, an Escape it does not handle climbs to keyPressEvent here and
    // closes the drawer.
    m_menu->setFocus();
}

void MainLayout::closeDrawer() {
    if (!m_drawerOpen) {
        return;
    }
    m_drawerOpen = false;
    m_scrim->hide();
    m_menu->hide();
}

void MainLayout::applyWidth() {
    const bool wide = width() >= kWideWidth;
    // Turning wide with the drawer open clears the scrim and the drawer flag first. closeDrawer
    // hides the menu as well, so the wide branch below has to show it again. A width of 800 is
    // wide, 799 is not.
    if (wide != m_wide && wide) {
        closeDrawer();
    }
    m_wide = wide;
    if (m_wide) {
        m_switcher->setGeometry(SideMenu::kWidth, 0, std::max(0, width() - SideMenu::kWidth),
                                height());
        m_menu->setGeometry(0, 0, SideMenu::kWidth, height());
        m_menu->show();
        m_menu->raise();
        return;
    }
    m_switcher->setGeometry(rect());
    // In the narrow form the screen fills the whole width; an open drawer and its scrim follow the
    // new size, and a closed one stays hidden.
    if (m_drawerOpen) {
        m_scrim->setGeometry(rect());
        m_menu->setGeometry(0, 0, SideMenu::kWidth, height());
    } else {
        m_menu->hide();
    }
}

void MainLayout::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth();
}

void MainLayout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppTokens::pageBg());
}

void MainLayout::keyPressEvent(QKeyEvent* event) {
    // Escape is consumed only while the drawer is open; otherwise the base class gets it.
    if (event->key() == Qt::Key_Escape && m_drawerOpen) {
        closeDrawer();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool MainLayout::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_scrim && event->type() == QEvent::MouseButtonPress) {
        closeDrawer();
        // The press ends here, so a click beside the drawer closes it and does nothing else.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
