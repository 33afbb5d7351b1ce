// "Takvim": the due dates of the agency's policies and cheques on a month
// grid, a dot per entry in each day's cell, and the entries of the selected
// day under it. Computed from the listed records; it changes none.
#pragma once

#include <QCoroTask>
#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>

#include <vector>

#include "models/insurance/insurance_records.h"

class InsuranceAccountController;
class InsuranceChequeController;
class InsurancePolicyController;
class InsuranceRebuild;

struct InsuranceCalendarEntry {
    QString text;
    QColor color;
};

using InsuranceCalendarDays = QMap<QDate, QList<InsuranceCalendarEntry>>;

// One day of the month grid: its number, a dot per entry (the first six,
// then "+n"), muted outside the shown month, red and bold today, a thicker
// accent border when selected. A press selects it.
class InsuranceCalendarCell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxDots = 6;

    InsuranceCalendarCell(QDate date, QList<QColor> dots, bool inMonth, bool today,
                          bool selected, QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    bool inMonth() const { return m_inMonth; }
    bool isToday() const { return m_today; }
    bool isSelected() const { return m_selected; }
    // The dots drawn, and "+n" for the entries beyond them (empty when none).
    QList<QColor> shownDots() const { return m_dots.mid(0, kMaxDots); }
    QString moreText() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void pressed(QDate date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QDate m_date;
    QList<QColor> m_dots;
    bool m_inMonth;
    bool m_today;
    bool m_selected;
};

class InsuranceCalendarPage : public QWidget {
    Q_OBJECT

public:
    static const QStringList& weekdayHeadings();
    // Whole weeks, Monday first, that hold every day of `month`'s month.
    static int weekRows(QDate month);
    // The day in week row `row` and column `column` (from 0) of `month`'s grid.
    static QDate cellDate(QDate month, int row, int column);
    // The entries of each day: the policies with a due date in list order,
    // then the cheques with one.
    static InsuranceCalendarDays entriesOf(const std::vector<InsurancePolicy>& policies,
                                           const std::vector<InsuranceCheque>& cheques,
                                           const InsuranceAccountController& accounts);
    static QColor policyColor(const InsurancePolicy& policy);
    static QColor chequeColor();

    explicit InsuranceCalendarPage(QWidget* parent = nullptr);

    QDate month() const { return m_month; }
    QDate selectedDay() const { return m_selected; }
    bool isLoading() const { return m_loading; }
    InsuranceCalendarDays entries() const;
    // Policies due in the shown month, whatever their renewal.
    int endingThisMonth() const;

    void shiftMonth(int delta);
    void showToday();
    void selectDay(QDate day);

private:
    QCoro::Task<> loadAll();
    QWidget* buildContent();
    QWidget* buildHeader();
    QWidget* buildGrid(const InsuranceCalendarDays& days);
    QWidget* buildDayDetail(const InsuranceCalendarDays& days);

    InsurancePolicyController& m_policies;
    InsuranceChequeController& m_cheques;
    InsuranceAccountController& m_accounts;
    QDate m_month;
    QDate m_selected;
    bool m_loading = true;
    InsuranceRebuild* m_content;
};
