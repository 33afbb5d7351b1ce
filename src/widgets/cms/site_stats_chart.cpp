/*
 * Draws two lines over a run of days, page views and visitors, with tooltips on hover. The
 * constructor wires the series and axes once; setDays() then replaces points, value range and date
 * labels together, so they describe the same days. The x value of a point is its index in m_days,
 * which is how a hovered point finds its day. Axis colours are applied at construction and again
 * on each palette change.
 */
#include "widgets/cms/site_stats_chart.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/day_chart_parts.h"
#include "widgets/theme_events.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>

#include <cstdint>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

SiteStatsChart::SiteStatsChart(QWidget* parent)
    : QWidget(parent),
      m_chart(DayChartParts::bareChart()),
      m_pageviews(new QLineSeries),
      m_visitors(new QLineSeries),
      m_bottom(new QCategoryAxis),
      m_left(new QValueAxis) {
    setObjectName(QStringLiteral("siteStatsChart"));
    m_pageviews->setName(QStringLiteral("Görüntüleme"));
    m_visitors->setName(QStringLiteral("Ziyaretçi"));
    for (QLineSeries* series : {m_pageviews, m_visitors}) {
        m_chart->addSeries(series);
        connect(series, &QLineSeries::hovered, this, [this](const QPointF& point, bool state) {
            if (!state) {
                QToolTip::hideText();
                return;
            }
            // The hovered point can lie between two days, so x is rounded to the nearest index:
            // 2.4 shows day 2. tooltipAt() returns an empty string for an index out of range, and
            // then no tooltip appears.
            const QString text = tooltipAt(int(std::lround(point.x())));
            if (!text.isEmpty()) {
                QToolTip::showText(QCursor::pos(), text, this);
            }
        });
    }
    QPen pen(QColor::fromRgba(AppColors::kAccentCyan), 2);
    m_pageviews->setPen(pen);
    pen.setColor(QColor::fromRgba(AppColors::kTeal));
    m_visitors->setPen(pen);

    const QFont axisFont = AppTextStyles::caption().font;
    m_left->setLabelsFont(axisFont);
    m_left->setLabelFormat(QStringLiteral("%.0f"));
    // Dynamic ticks follow the anchor and interval set in setDays(), not a fixed tick count.
    m_left->setTickType(QValueAxis::TicksDynamic);
    m_bottom->setLabelsFont(axisFont);
    m_bottom->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_bottom->setGridLineVisible(false);
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    // Qt Charts attaches an axis only when both the series and the axis already belong to the
    // chart, so this loop must stay after addSeries() and addAxis().
    for (QLineSeries* series : {m_pageviews, m_visitors}) {
        series->attachAxis(m_bottom);
        series->attachAxis(m_left);
    }

    QChartView* view = DayChartParts::chartView(m_chart);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    setFixedHeight(kHeight);
    applyThemeColors();
    // Gives the axes a usable range before data arrives.
    setDays({});
}

void SiteStatsChart::setDays(const std::vector<SiteStatsDay>& days) {
    m_days = days;
    const int n = int(days.size());
    QList<QPointF> views;
    QList<QPointF> people;
    int64_t top = 0;
    for (int i = 0; i < n; ++i) {
        views.append(QPointF(i, double(days[size_t(i)].pageviews)));
        people.append(QPointF(i, double(days[size_t(i)].visitors)));
        // One maximum covers both series, as they share the left axis.
        top = std::max({top, days[size_t(i)].pageviews, days[size_t(i)].visitors});
    }
    m_pageviews->replace(views);
    m_visitors->replace(people);

    const int64_t step = DayChartParts::roundStep(std::max<int64_t>(top, 1));
    m_left->setTickAnchor(0);
    m_left->setTickInterval(double(step));
    // Rounds the top up to a whole number of steps, so the highest tick is the upper edge: with a
    // top of 23 and a step of 10, (23 + 9) / 10 * 10 is 30. Counting a top of 0 as 1 keeps the
    // range from collapsing when there are no days or only zeros.
    m_left->setRange(0, double((std::max<int64_t>(top, 1) + step - 1) / step * step));

    QStringList dates;
    for (const SiteStatsDay& day : days) {
        dates.append(day.date);
    }
    m_labels.clear();
    m_labelled = DayChartParts::labelDays(m_bottom, dates, &m_labels);
}

QList<int> SiteStatsChart::labelledIndices() const {
    return m_labelled;
}

QStringList SiteStatsChart::bottomLabels() const {
    return m_labels;
}

QList<QPointF> SiteStatsChart::pageviewPoints() const {
    return m_pageviews->points();
}

QList<QPointF> SiteStatsChart::visitorPoints() const {
    return m_visitors->points();
}

// The date is escaped because the tooltip is rich text. All values go into one arg() call, so a
// percent sign in the date isn't taken for a placeholder.
QString SiteStatsChart::tooltipAt(int index) const {
    if (index < 0 || index >= int(m_days.size())) {
        return {};
    }
    const SiteStatsDay& day = m_days[size_t(index)];
    const QString date = day.date.toHtmlEscaped();
    return QStringLiteral("<p style=\"white-space:pre\">%1<br>Görüntüleme: %2</p>"
                          "<p style=\"white-space:pre\">%1<br>Ziyaretçi: %3</p>")
        .arg(date, QString::number(day.pageviews), QString::number(day.visitors));
}

void SiteStatsChart::applyThemeColors() {
    DayChartParts::applyAxisColors({m_bottom, m_left});
}

// Only the axes are recoloured here; the line pens keep the colours set in the constructor.
void SiteStatsChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        applyThemeColors();
    }
}
