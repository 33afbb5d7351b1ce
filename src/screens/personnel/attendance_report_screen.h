#pragma once

#include <QCoroTask>
#include <QDate>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

#include "models/personnel/attendance_report.h"
#include "util/date_time.h"

class AppFormField;
class FlowRow;
class AppSecondaryButton;
class AppIconAction;
class AttendanceReportModel;
class EmployeeReportController;
class FlowRow;
class QLabel;
class QStackedWidget;
class QTabBar;
class QTableView;
class QVBoxLayout;
class TextController;
class WeeklyWorkloadTab;

// "PDKS Rapor ve Analiz": the daily attendance report of a range of days with
// its counters, the labour-law warnings, the summary rebuild and table
// filters that act on the loaded rows only; and the weekly 45-hour tab. The
// rows live in the controller, which outlives the screen.
class AttendanceReportScreen : public QWidget {
    Q_OBJECT

public:
    // The most calendar days a rebuild may span.
    static constexpr int64_t kMaxRebuildDays = 93;

    // Finds the controller in the registry.
    explicit AttendanceReportScreen(QWidget* parent = nullptr);
    ~AttendanceReportScreen() override;

    const DateTime& startDate() const { return m_start; }
    const DateTime& endDate() const { return m_end; }
    QTabBar* tabs() const { return m_tabs; }
    WeeklyWorkloadTab* weeklyTab() const { return m_weekly; }

    // Both loads of the range, started together.
    void refreshData();
    // "Tarih Seç".
    QCoro::Task<> chooseRange();
    // "Özetleri Yeniden Üret".
    QCoro::Task<> rebuildSelectedRange();

    // The loaded rows that pass the filters, in the table's order.
    std::vector<EmployeeDailyWorkReport> filteredRows() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Fills the daily tab's page, already in place, each part put in before
    // its contents.
    void buildDailyTab(QWidget* page);
    // The table's frame and header in the theme's colours.
    void styleTable();
    void buildFilters(FlowRow* row);
    void showCounters();
    void showWarnings();
    void showRange();
    void showTable();
    void filtersChanged();
    void clearFilters();
    QCoro::Task<> chooseDay();
    bool filterActive() const;

    EmployeeReportController& m_controller;
    DateTime m_start;
    DateTime m_end;
    QString m_nameQuery;
    std::optional<int64_t> m_minLateMinutes;
    std::optional<double> m_minNetHours;
    std::optional<double> m_maxNetHours;
    std::optional<QDate> m_selectedDay;

    TextController* m_nameText;
    TextController* m_lateText;
    TextController* m_minNetText;
    TextController* m_maxNetText;

    QTabBar* m_tabs = nullptr;
    WeeklyWorkloadTab* m_weekly = nullptr;
    FlowRow* m_cards = nullptr;
    QWidget* m_warnings = nullptr;
    QVBoxLayout* m_warningLines = nullptr;
    QLabel* m_rangeLabel = nullptr;
    AppSecondaryButton* m_dayButton = nullptr;
    AppIconAction* m_clearDay = nullptr;
    AppSecondaryButton* m_clearFilters = nullptr;
    QStackedWidget* m_tableStates = nullptr;
    QWidget* m_loader = nullptr;
    QWidget* m_noData = nullptr;
    QWidget* m_noMatch = nullptr;
    QTableView* m_table = nullptr;
    AttendanceReportModel* m_model = nullptr;
};
