/*
 * Keeps a child widget at full size and a click-through strip above it that holds at most one
 * warning badge. Changes of either connectivity flag lead to refresh(), which picks the badge, and
 * then to place(), which sets the geometry; a resize needs place() alone.
 */
#include "widgets/core/connectivity_overlay.h"

#include "services/core/connectivity_service.h"
#include "services/core/server_connectivity_service.h"
#include "util/registry.h"
#include "widgets/core/pulsing_warning_icon.h"
#include "config/app_icons.h"

ConnectivityOverlay::ConnectivityOverlay(QWidget* child, QWidget* parent)
    : ConnectivityOverlay(child, Registry::global().find<ConnectivityService>(),
                          Registry::global().find<ServerConnectivityService>(), parent) {}

// Both services are kept by reference and must outlive the overlay. A null child is replaced by an
// empty widget, so place() can use m_child unchecked.
ConnectivityOverlay::ConnectivityOverlay(QWidget* child, ConnectivityService& network,
                                         ServerConnectivityService& server, QWidget* parent)
    : QWidget(parent)
    , m_network(network)
    , m_server(server)
    , m_child(child ? child : new QWidget)
    , m_strip(new QWidget(this)) {
    setObjectName(QStringLiteral("connectivityOverlay"));
    m_child->setParent(this);
    m_strip->setObjectName(QStringLiteral("connectivityStrip"));
    m_strip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_strip->setAttribute(Qt::WA_NoSystemBackground);
    network.isOnline.subscribe(this, [this] { refresh(); });
    server.reachable.subscribe(this, [this] { refresh(); });
    // Shows the state that already holds at construction, without waiting for a flag to change.
    refresh();
}

void ConnectivityOverlay::refresh() {
    char32_t glyph = 0;
    PulsingWarningIcon::Palette palette;
    QString message;
    if (!m_network.isOnline()) {
        glyph = AppIcons::kWifiOff;
        palette = PulsingWarningIcon::red();
        message = QStringLiteral("İnternet erişimi yok");
    } else if (!m_server.reachable()) {
        glyph = AppIcons::kCloudOff;
        palette = PulsingWarningIcon::orange();
        message = QStringLiteral("Sunucu erişimi yok");
    }
    // The glyph identifies the warning, so an unchanged one keeps its badge and the running
    // animation. With the network gone, for example, a change of the server flag ends here.
    if (m_badge && m_badge->glyph() == glyph) {
        return;
    }
    // Deleting the badge also clears the QPointer, so with glyph 0 place() finds no badge to move.
    delete m_badge;
    if (glyph != 0) {
        m_badge = new PulsingWarningIcon(glyph, palette, message, m_strip);
        m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_badge->show();
    }
    place();
}

void ConnectivityOverlay::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void ConnectivityOverlay::place() {
    m_child->setGeometry(rect());
    // The strip is as tall as the badge's drawing (its scale and glow reach
    // past the 32 box) and centred on the 32 box's line.
    const int side = PulsingWarningIcon::kSide;
    // The centre line lies at 50 + 32 / 2 = 66, and half the badge's side is taken off to get the
    // top.
    const int top = kStripTop + kStripHeight / 2 - side / 2;
    m_strip->setGeometry(0, top, width(), side);
    // The strip must stay above the child, which fills the whole overlay.
    m_strip->raise();
    if (m_badge) {
        m_badge->move((width() - side) / 2, 0);
    }
}
