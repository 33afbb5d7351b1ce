#pragma once

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <utility>
#include <vector>

#include "util/json.h"

class QCategoryAxis;
class QChart;
class QSplineSeries;

// The KPI history as three curved lines over the days in the order sent:
// income (green), expense (red) and net (the accent). Left labels are whole
// numbers, thousands as "12k"; about six bottom labels carry the day's date,
// "2024-03-07" cut to "03-07", shown as plain text.
class KpiHistoryChart : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 260;
    static constexpr qreal kLineWidth = 2.5;
    static constexpr int kAnimationMs = 150;

    explicit KpiHistoryChart(QWidget* parent = nullptr);

    void setRows(const std::vector<Json>& rows);

    // A row's amount: a number as it is, a text read as a decimal number,
    // anything else (and text that does not read) 0.
    static double amount(const Json& row, const char* key);
    // The row's date as text, the month and day alone ("03-07") when the text
    // is longer than nine characters.
    static QString bottomLabel(const Json& row);
    static QString leftLabel(double value);
    // The lowest and highest value the curved line through `points` can reach
    // (the hull of its control points).
    static std::pair<double, double> drawnRange(const QList<QPointF>& points);

    QList<int> labelledIndices() const { return m_labelled; }
    QStringList bottomLabels() const { return m_bottomLabels; }
    QStringList leftLabels() const { return m_leftLabels; }
    QList<QPointF> incomePoints() const;
    QList<QPointF> expensePoints() const;
    QList<QPointF> netPoints() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyThemeColors();
    void placeLeftLabels(double low, double high);

    QChart* m_chart;
    QSplineSeries* m_income;
    QSplineSeries* m_expense;
    QSplineSeries* m_net;
    QCategoryAxis* m_bottom;
    QCategoryAxis* m_left;
    QList<int> m_labelled;
    QStringList m_bottomLabels;
    QStringList m_leftLabels;
};
