#pragma once

#include <QCoroTask>
#include <QObject>

class HomeWidgetBridge;

// Refreshes the home widget on request (after each sign-in and when the
// application is resumed). Where the platform has no home widget, as on
// the desktop, a refresh does nothing.
class WidgetSyncService : public QObject {
    Q_OBJECT

public:
    explicit WidgetSyncService(HomeWidgetBridge& bridge, QObject* parent = nullptr);

    bool isActive() const;
    QCoro::Task<> refreshNow();

private:
    HomeWidgetBridge& m_bridge;
};
