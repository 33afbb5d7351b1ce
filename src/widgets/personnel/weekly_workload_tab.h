#pragma once

#include <QWidget>

#include <cstdint>
#include <vector>

#include "models/personnel/attendance_report.h"
#include "util/date_time.h"

class AppChoiceChip;
class EmployeeReportController;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class TextController;

// "00d" padded: 2700 gives "45s 00d", 125 "2s 05d", 0 "0s 00d".
QString weeklyMinutesText(int64_t minutes);

// One employee's week: the name, the status badge, a bar of the projected and
// the worked share of the limit, and the figures in words.
class WeeklyWorkloadRow : public QWidget {
    Q_OBJECT

public:
    explicit WeeklyWorkloadRow(const WeeklyWorkload& workload, QWidget* parent = nullptr);

    // The limit measured against: the row's own, or 45 hours below 1 minute.
    static int64_t limitOf(const WeeklyWorkload& workload);
    // The badge's text and colour by the server's status.
    static QString badgeText(const QString& status);
    static QColor badgeColor(const QString& status);
};

// The layered bar of a row: the track, the projected share at 35% and the
// worked share, each of the limit and clamped to 0 … 1.
class WorkloadBar : public QWidget {
    Q_OBJECT

public:
    WorkloadBar(double projectedShare, double workedShare, QColor color, QWidget* parent = nullptr);

    double projectedShare() const { return m_projected; }
    double workedShare() const { return m_worked; }
    QSize sizeHint() const override { return {200, 10}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_projected;
    double m_worked;
    QColor m_color;
};

// "Haftalık 45 Saat": every employee's week against the weekly limit, one
// week at a time. The rows live in the controller; the name filter and
// "Sadece riskliler" only filter what is loaded.
class WeeklyWorkloadTab : public QWidget {
    Q_OBJECT

public:
    explicit WeeklyWorkloadTab(EmployeeReportController& controller, QWidget* parent = nullptr);

    const DateTime& referenceDate() const { return m_reference; }
    // The Monday of the reference day's week, at the start of the day.
    DateTime weekStart() const;
    // Moves the reference day by `weeks` calendar weeks and loads.
    void shiftWeek(int weeks);
    // "Bu Hafta".
    void showThisWeek();

    std::vector<WeeklyWorkload> shownRows() const;

private:
    void load();
    void showRows();

    EmployeeReportController& m_controller;
    DateTime m_reference;
    QString m_nameQuery;
    bool m_riskyOnly = false;
    TextController* m_nameText;
    QLabel* m_weekLabel = nullptr;
    AppChoiceChip* m_risky = nullptr;
    QStackedWidget* m_states = nullptr;
    QWidget* m_loader = nullptr;
    QWidget* m_empty = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
};
