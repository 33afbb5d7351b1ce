#pragma once

#include "widgets/core/pulsing_warning_icon.h"

#include <QPointer>
#include <QWidget>

class ConnectivityService;
class ServerConnectivityService;

// Lays a small pulsing warning over everything the navigator shows when the
// machine has no network ("İnternet erişimi yok", red) or the application
// server does not answer ("Sunucu erişimi yok", orange); no network wins.
// The badge sits in the middle of a strip across the window, 50 below the
// top of the safe area, and clicks pass through it.
class ConnectivityOverlay : public QWidget {
    Q_OBJECT

public:
    static constexpr int kStripTop = 50;
    static constexpr int kStripHeight = 32;

    // Reads both flags from the services of the registry.
    explicit ConnectivityOverlay(QWidget* child, QWidget* parent = nullptr);
    ConnectivityOverlay(QWidget* child, ConnectivityService& network,
                        ServerConnectivityService& server, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The badge shown now, if any.
    PulsingWarningIcon* badge() const { return m_badge; }
    QWidget* strip() const { return m_strip; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void place();

    ConnectivityService& m_network;
    ServerConnectivityService& m_server;
    QWidget* m_child;
    QWidget* m_strip;
    QPointer<PulsingWarningIcon> m_badge;
};
