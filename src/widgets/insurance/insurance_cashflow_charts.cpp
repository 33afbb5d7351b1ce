/*
 * Charts insurance cashflow per day, either as paired income and expense bars or as one cumulative
 * line. The constructor does the whole build in order: find the value range, fill the series,
 * label both axes, then attach them. Only one of m_bars and m_line is created, and later methods
 * test it to tell the kinds apart. Afterwards just two things change: bar widths when the plot
 * area does, and axis colours with the palette.
 */
#include "widgets/insurance/insurance_cashflow_charts.h"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "models/insurance/insurance_values.h"
#include "util/chart_axis_labels.h"
#include "widgets/day_chart_parts.h"
#include "widgets/theme_events.h"

namespace {

QColor cashflowIncomeColor() {
    return QColor::fromRgba(AppColors::kSuccess);
}

QColor cashflowExpenseColor() {
    return QColor::fromRgba(AppColors::kDanger);
}

}  // namespace

InsuranceCashflowChart::InsuranceCashflowChart(Kind kind, std::vector<InsuranceCashflowDay> days,
                                               QWidget* parent)
    : QWidget(parent),
      m_kind(kind),
      m_days(std::move(days)),
      m_chart(DayChartParts::bareChart()),
      m_bottom(new QCategoryAxis),
      m_left(new QCategoryAxis) {
    setObjectName(kind == Kind::Bars ? QStringLiteral("insuranceCashflowBars")
                                     : QStringLiteral("insuranceCashflowLine"));
    const int n = int(m_days.size());
    QStringList dates;
    // Both bounds start at 0, so the value axis takes in zero even when all values lie on one side
    // of it.
    double low = 0;
    double high = 0;
    for (const InsuranceCashflowDay& day : m_days) {
        // A date that cannot be formatted still adds an empty text, which keeps the list in step
        // with the day indices.
        dates.append(formatInsuranceDate(day.date).value_or(QString()));
        if (kind == Kind::Bars) {
            low = std::min({low, day.income, day.expense});
            high = std::max({high, day.income, day.expense});
        } else {
            low = std::min(low, day.cumulative);
            high = std::max(high, day.cumulative);
        }
    }

    if (kind == Kind::Bars) {
        m_bars = new QBarSeries;
        auto* income = new QBarSet(QStringLiteral("Giriş"));
        auto* expense = new QBarSet(QStringLiteral("Çıkış"));
        for (const InsuranceCashflowDay& day : m_days) {
            income->append(day.income);
            expense->append(day.expense);
        }
        income->setColor(cashflowIncomeColor());
        expense->setColor(cashflowExpenseColor());
        income->setBorderColor(Qt::transparent);
        expense->setBorderColor(Qt::transparent);
        // The order matters: incomePoints reads set 0 and expensePoints set 1.
        m_bars->append(income);
        m_bars->append(expense);
        m_chart->addSeries(m_bars);
    } else {
        m_line = new QLineSeries;
        for (int i = 0; i < n; ++i) {
            // The x value is the day's index, the same scale the bottom axis is labelled on.
            m_line->append(i, m_days[size_t(i)].cumulative);
        }
        QPen pen(QColor::fromRgba(AppColors::kAccentCyan));
        pen.setWidthF(kLineWidth);
        m_line->setPen(pen);
        m_line->setPointsVisible(false);
        m_chart->addSeries(m_line);
    }

    const QFont axisFont = AppTextStyles::caption().font;
    for (QCategoryAxis* axis : {m_bottom, m_left}) {
        axis->setLabelsFont(axisFont);
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    }
    m_labelled = DayChartParts::labelDays(m_bottom, dates, &m_bottomLabels);
    if (kind == Kind::Bars) {
        // Room for the first and the last day's bars.
        m_bottom->setRange(-0.5, std::max(n, 1) - 0.5);
    }

    // Whole steps of a round size from below the lowest value to above the highest.
    const auto span = int64_t(std::ceil(std::max(high - low, 1.0)));
    const double step = double(DayChartParts::roundStep(span));
    // Rounding outwards to whole steps: with a step of 100, values from -120 to 430 give an axis
    // from -200 to 500.
    const double bottom = std::floor(low / step) * step;
    double top = std::ceil(high / step) * step;
    // When all values are zero both ends come out as 0, so one step is added to give the axis a
    // height.
    if (top <= bottom) {
        top = bottom + step;
    }
    m_left->setStartValue(bottom);
    // The half step of slack keeps the top label when repeated addition lands slightly above it.
    for (double value = bottom; value <= top + step / 2; value += step) {
        const QString text = ChartAxisLabels::compactValue(value);
        m_leftLabels.append(text);
        DayChartParts::appendLabel(m_left, text, value);
    }
    m_left->setRange(bottom, top);

    // Qt attaches a series only to an axis its chart already has, so the axes are added first.
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    QAbstractSeries* series = m_bars ? static_cast<QAbstractSeries*>(m_bars) : m_line;
    series->attachAxis(m_bottom);
    series->attachAxis(m_left);
    if (m_bars) {
        // The plot's width is settled by the layout and changes with every resize, so the bars are
        // fitted again each time.
        connect(m_chart, &QChart::plotAreaChanged, this, [this] { fitBars(); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DayChartParts::chartView(m_chart));
    applyThemeColors();
}

int InsuranceCashflowChart::barPixelWidth() const {
    return m_bars ? ChartAxisLabels::barWidth(int(m_days.size())) : 0;
}

QList<QPointF> InsuranceCashflowChart::incomePoints() const {
    QList<QPointF> points;
    // For a line chart m_bars is null, so the loop never runs and the list is empty.
    for (int i = 0; m_bars && i < int(m_days.size()); ++i) {
        points.append(QPointF(i, m_bars->barSets().at(0)->at(i)));
    }
    return points;
}

QList<QPointF> InsuranceCashflowChart::expensePoints() const {
    QList<QPointF> points;
    for (int i = 0; m_bars && i < int(m_days.size()); ++i) {
        points.append(QPointF(i, m_bars->barSets().at(1)->at(i)));
    }
    return points;
}

QList<QPointF> InsuranceCashflowChart::linePoints() const {
    return m_line ? m_line->points() : QList<QPointF>();
}

// The series sizes its bars as a share of a day's width: the share that
// gives each of the two bars its width in pixels, at most the whole day.
void InsuranceCashflowChart::fitBars() {
    // Counting at least one day avoids a division by zero.
    const double dayWidth = m_chart->plotArea().width() / std::max<double>(double(m_days.size()), 1);
    if (dayWidth <= 0) {
        return;
    }
    // With 7 days on a 700 px plot a day is 100 px wide, so 10 px bars need a share of 0.2. On a
    // 70 px plot they would need 2.0, which is cut to 1 and makes each bar 5 px.
    m_bars->setBarWidth(std::min(1.0, 2.0 * barPixelWidth() / dayWidth));
}

// Recolours the axes only; the series keep the colours given to them in the constructor.
void InsuranceCashflowChart::applyThemeColors() {
    DayChartParts::applyAxisColors({m_bottom, m_left});
}

void InsuranceCashflowChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        applyThemeColors();
    }
}
