#pragma once

#include <QObject>

#include <optional>

#include "models/core/widget_config.h"
#include "util/observable.h"

class Preferences;

// Holds the home widget's configuration, read once at start. Nothing on the
// desktop uses it.
class WidgetConfigService : public QObject {
    Q_OBJECT

public:
    explicit WidgetConfigService(Preferences& preferences, QObject* parent = nullptr);

    Rx<std::optional<WidgetConfig>> config;

    // Starts reading the configuration.
    void onInit();

private:
    QCoro::Task<> load();

    Preferences& m_preferences;
};
