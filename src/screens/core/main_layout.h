#pragma once

#include "config/menu_gates.h"
#include "config/menu_item.h"
#include "widgets/drawer_host.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AuthService;
class NotificationWsService;
class ScreenFactories;
class ScreenSwitcher;
class SideMenu;

// The shell of a signed-in session: it owns the one open screen, shows the
// side menu fixed at the left on windows 800 wide or more and as a drawer on
// narrower ones, rebuilds the menu from the session whenever the session
// changes, and keeps the notification socket running while it lives.
//
// The open screen belongs to the selected corporation and business: a change
// of either builds it anew for the new selection, and when the menu no longer
// offers it, the dashboard takes its place with a message.
class MainLayout : public QWidget, public DrawerHost {
    Q_OBJECT

public:
    static constexpr int kWideWidth = 800;
    static inline const QString kScreenClosedMessage =
        QStringLiteral("Açık ekran seçili şirkete kapalı olduğu için ana ekrana dönüldü.");

    // Takes the session and the screen factories from the registry (without
    // registered factories every screen but the dashboard is a placeholder).
    explicit MainLayout(QWidget* parent = nullptr);
    MainLayout(AuthService& session, const ScreenFactories& factories, QWidget* parent = nullptr);
    ~MainLayout() override;

    // "<corporation id>/<business id>", "null" standing for a missing one.
    static QString scopeKeyFor(const std::optional<QString>& corporationId,
                               const std::optional<QString>& businessId);
    QString scopeKey() const;
    // The gate terms of the menu for the session of the moment.
    MenuGates menuGates() const;

    QString currentScreenKey() const { return m_screenKey; }
    QWidget* currentScreen() const;
    const QList<MenuItem>& menuItems() const { return m_items; }
    bool isWide() const { return m_wide; }
    SideMenu* sideMenu() const { return m_menu; }
    ScreenSwitcher* switcher() const { return m_switcher; }
    NotificationWsService& notifications() const { return *m_notifications; }
    bool isDrawerOpen() const { return m_drawerOpen; }

    // Makes the screen of `key` the open one; the open screen's own key
    // changes nothing.
    void openScreen(const QString& key);
    void openDrawer() override;
    void closeDrawer();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchSession();
    void scheduleRefresh();
    void refresh();
    bool leaveScreenIfClosed();
    QWidget* createScreen(const QString& key) const;
    void onItemSelected(const QString& key);
    void applyWidth();

    AuthService& m_session;
    const ScreenFactories& m_factories;
    ScreenSwitcher* m_switcher;
    SideMenu* m_menu;
    QWidget* m_scrim;
    NotificationWsService* m_notifications;
    QList<MenuItem> m_items;
    QString m_screenKey;
    QString m_shownScope;  // the selection the open screen was built for
    bool m_wide = true;
    bool m_drawerOpen = false;
    bool m_refreshPending = false;
};
