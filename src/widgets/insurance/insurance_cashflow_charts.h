// The cash-flow page's charts over the server's day rows: each day's income
// (green) and expense (red) as bars side by side, and the running net
// position as a line in the accent colour. Both label the bottom axis every
// few days ("d.M") and the left axis in whole numbers or thousands ("1k").
#pragma once

#include <QDate>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QBarSeries;
class QCategoryAxis;
class QChart;
class QLineSeries;

struct InsuranceCashflowDay {
    std::optional<QDate> date;
    double income = 0;
    double expense = 0;
    double cumulative = 0;
};

class InsuranceCashflowChart : public QWidget {
    Q_OBJECT

public:
    enum class Kind { Bars, Line };

    static constexpr double kLineWidth = 2.5;

    InsuranceCashflowChart(Kind kind, std::vector<InsuranceCashflowDay> days,
                           QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QList<int> labelledIndices() const { return m_labelled; }
    QStringList bottomLabels() const { return m_bottomLabels; }
    // From the lowest value up.
    QStringList leftLabels() const { return m_leftLabels; }
    // The width of each bar in pixels; 0 for the line.
    int barPixelWidth() const;
    // Bars: each day's income and expense; line: the running net position.
    QList<QPointF> incomePoints() const;
    QList<QPointF> expensePoints() const;
    QList<QPointF> linePoints() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void fitBars();
    void applyThemeColors();

    Kind m_kind;
    std::vector<InsuranceCashflowDay> m_days;
    QChart* m_chart;
    QCategoryAxis* m_bottom;
    QCategoryAxis* m_left;
    QBarSeries* m_bars = nullptr;
    QLineSeries* m_line = nullptr;
    QList<int> m_labelled;
    QStringList m_bottomLabels;
    QStringList m_leftLabels;
};
