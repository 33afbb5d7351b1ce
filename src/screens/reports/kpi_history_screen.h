#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <vector>

#include "controllers/core/list_loads.h"
#include "services/reports/insight_service.h"
#include "util/json.h"

class AppEmptyState;
class AppSecondaryButton;
class AppSegmentedControl;
class KpiHistoryChart;
class LinearProgressBar;
class QVBoxLayout;

// "KPI Geçmişi": the selected business's key figures day by day for 7, 30 or
// 90 days, as a chart and a card per day (the latest first). Only the latest
// request's answer is shown, so a period left while its answer was under way
// never replaces the one chosen since; a failed load keeps the rows shown.
// A global administrator can have the server run its insight jobs now.
class KpiHistoryScreen : public QWidget {
    Q_OBJECT

public:
    static inline const int kPeriods[] = {7, 30, 90};

    explicit KpiHistoryScreen(QWidget* parent = nullptr);

    // "2024-03-07  •  Gelir 1200.00  •  Gider 800.50  •  Net 399.50" and a
    // second line "Devam sorunu: 2", with the faults and requests when sent.
    static QString cardText(const Json& row);

    int days() const { return m_days; }
    bool isLoading() const { return m_loads.isRunning(); }
    const std::vector<Json>& rows() const { return m_rows; }
    AppSegmentedControl* periodControl() const { return m_periods; }
    // Null unless the user is a global administrator.
    AppSecondaryButton* runButton() const { return m_run; }
    LinearProgressBar* progressBar() const { return m_progress; }
    KpiHistoryChart* chart() const { return m_chart; }
    // Shown when there are no rows and nothing loads.
    AppEmptyState* emptyState() const { return m_empty; }
    // The daily cards' texts, top to bottom.
    QStringList cardTexts() const;

    void choosePeriod(int days);
    QCoro::Task<> load();
    QCoro::Task<> runNow();

private:
    void showRows();
    void refreshFaces();

    InsightService m_service;
    int m_days = 30;
    std::vector<Json> m_rows;
    ListLoads m_loads;

    AppSegmentedControl* m_periods = nullptr;
    AppSecondaryButton* m_run = nullptr;
    LinearProgressBar* m_progress = nullptr;
    QWidget* m_chartBlock = nullptr;
    KpiHistoryChart* m_chart = nullptr;
    QVBoxLayout* m_cards = nullptr;
    AppEmptyState* m_empty = nullptr;
};
