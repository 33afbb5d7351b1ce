#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "models/admin/microservice_status.h"
#include "services/admin/microservice_monitor_service.h"

class AppIconAction;
class AppScreenScaffold;
class OrbitLoader;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ServiceChartsPanel;
class ServiceStatusTile;
class StatusSummaryRow;

// "Mikroservis Durumu": whether each back-end service runs, how fast it
// answers and what it uses. It loads when it opens and again on "Yenile" or
// when its content is pulled down; a newer load silently drops what an older
// one still brings. Nothing is kept once it closes.
class MicroserviceStatusScreen : public QWidget {
    Q_OBJECT

public:
    explicit MicroserviceStatusScreen(QWidget* parent = nullptr);

    // Starts a load (the refresh action and the pull).
    void load();

    bool isLoading() const { return m_loading; }
    // The results in table order.
    std::vector<MicroserviceStatus> statuses() const;
    QList<ServiceStatusTile*> tiles() const;
    StatusSummaryRow* summary() const { return m_summary; }
    ServiceChartsPanel* charts() const { return m_charts; }
    AppIconAction* refreshButton() const { return m_refresh; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // Whether only the loader shows (a load runs and nothing has arrived).
    bool showsLoader() const;

private:
    void buildContent();
    void addBarActions(AppScreenScaffold* scaffold);
    // False once this load is overtaken: the stream stops listening then.
    bool accept(uint64_t generation, const MicroserviceStatus& status);
    static QCoro::Task<> runLoad(QPointer<MicroserviceStatusScreen> screen, uint64_t generation,
                                 MicroserviceMonitorService monitor);
    void finishLoad(uint64_t generation);
    void clearResults();
    void refresh();
    void insertTile(const MicroserviceStatus& status);

    MicroserviceMonitorService m_monitor;
    QHash<QString, MicroserviceStatus> m_results;
    bool m_loading = true;
    uint64_t m_generation = 0;

    QStackedWidget* m_pages = nullptr;
    QScrollArea* m_scroll = nullptr;
    StatusSummaryRow* m_summary = nullptr;
    ServiceChartsPanel* m_charts = nullptr;
    QVBoxLayout* m_tileColumn = nullptr;
    OrbitLoader* m_moreSpinner = nullptr;
    AppIconAction* m_refresh = nullptr;
};
