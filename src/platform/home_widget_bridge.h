// The home-screen widget of a mobile build: the application saves the
// widget's texts under keys in a store shared with the widget (an app group)
// and asks the platform to redraw it. The desktop has no such widget; its
// bridge is inactive.
#pragma once

#include <QCoroTask>
#include <QString>

class HomeWidgetBridge {
public:
    virtual ~HomeWidgetBridge() = default;

    // Whether a widget exists on this platform at all.
    virtual bool isAvailable() const = 0;
    // The shared store's identifier; set before any data is saved.
    virtual QCoro::Task<> setAppGroupId(QString groupId) = 0;
    virtual QCoro::Task<> saveWidgetData(QString key, QString value) = 0;
    // Asks the widget provider of each mobile platform to redraw.
    virtual QCoro::Task<> updateWidget(QString androidProvider, QString iosWidget) = 0;
};
