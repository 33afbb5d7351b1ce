#pragma once

#include "platform/home_widget_bridge.h"

// The bridge of a platform without home-screen widgets: it does nothing.
class HomeWidgetInactiveBridge : public HomeWidgetBridge {
public:
    bool isAvailable() const override { return false; }
    QCoro::Task<> setAppGroupId(QString groupId) override;
    QCoro::Task<> saveWidgetData(QString key, QString value) override;
    QCoro::Task<> updateWidget(QString androidProvider, QString iosWidget) override;
};
