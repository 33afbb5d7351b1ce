/*
 * Draws income, expense and net as three smooth curves over one pair of axes, with the row's index
 * as x. setRows() turns JSON rows into points, works out how far the curves swing, lets
 * placeLeftLabels() choose a rounded value axis around that range, then labels the bottom axis
 * from the rows' dates. The rows are not kept, so a palette change recolours the existing series
 * and axes and leaves points and labels alone.
 */
#include "widgets/reports/kpi_history_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QSplineSeries>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "config/theme_resolver.h"
#include "util/chart_axis_labels.h"
#include "util/number_text.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/theme_events.h"

namespace {

// 1, 2 or 5 times a power of ten, giving about five steps over `span`.
double kpiNiceStep(double span) {
    // The span must be above zero, or the logarithm has no finite result. A span of 1200 gives raw
    // 240 and magnitude 100; 100 and 200 are too small, so the step is 500. A span of 4200 gives
    // raw 840, beyond 500, and falls through to 1000.
    const double raw = span / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * magnitude >= raw) {
            return factor * magnitude;
        }
    }
    return 10 * magnitude;
}

// The axis keys its labels by text: equal texts ("1k" twice) are told apart
// by invisible marks.
QString kpiUniqueKey(QCategoryAxis* axis, QString key) {
    // A category axis ignores a label it already has, so without the added mark the second tick
    // would be missing.
    while (axis->categoriesLabels().contains(key)) {
        key += QChar(0x200B);
    }
    return key;
}

void kpiClearAxis(QCategoryAxis* axis) {
    // categoriesLabels() returns a list of its own, so removing from the axis does not disturb the
    // loop.
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
}

}  // namespace

KpiHistoryChart::KpiHistoryChart(QWidget* parent)
    : QWidget(parent)
    , m_chart(new QChart)
    , m_income(new QSplineSeries)
    , m_expense(new QSplineSeries)
    , m_net(new QSplineSeries)
    , m_bottom(new QCategoryAxis)
    , m_left(new QCategoryAxis) {
    setObjectName(QStringLiteral("kpiHistoryChart"));
    m_chart->setBackgroundVisible(false);
    m_chart->setPlotAreaBackgroundVisible(false);
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_income->setName(QStringLiteral("Gelir"));
    m_expense->setName(QStringLiteral("Gider"));
    m_net->setName(QStringLiteral("Net"));
    for (QSplineSeries* series : {m_income, m_expense, m_net}) {
        m_chart->addSeries(series);
    }

    QFont axisFont = AppTextStyles::caption().font;
    axisFont.setPixelSize(10);
    for (QCategoryAxis* axis : {m_bottom, m_left}) {
        axis->setLabelsFont(axisFont);
        // Puts a label at its category's end value instead of the middle of the category, so a
        // label appended with value i stands exactly under point i.
        axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        axis->setGridLineVisible(true);
        axis->setLineVisible(false);
    }
    m_chart->addAxis(m_bottom, Qt::AlignBottom);
    m_chart->addAxis(m_left, Qt::AlignLeft);
    // A series can be attached only to an axis of the same chart, so this follows addSeries() and
    // addAxis().
    for (QSplineSeries* series : {m_income, m_expense, m_net}) {
        series->attachAxis(m_bottom);
        series->attachAxis(m_left);
    }

    auto* view = new QChartView(m_chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    setFixedHeight(kHeight);
    applyThemeColors();
    // Gives the axes a valid range and labels before the first data arrives.
    setRows({});
}

// Accepts a number or a number written as text. A missing key, null, unreadable text or a row that
// is no object counts as 0, so the row keeps its place on the curve.
double KpiHistoryChart::amount(const Json& row, const char* key) {
    if (!row.is_object()) {
        return 0;
    }
    const auto found = row.find(key);
    if (found == row.end()) {
        return 0;
    }
    if (found->is_number()) {
        return found->get<double>();
    }
    if (found->is_string()) {
        const QString text = QString::fromStdString(found->get_ref<const std::string&>());
        return NumberText::readFloat(text).value_or(0.0);
    }
    return 0;
}

QString KpiHistoryChart::bottomLabel(const Json& row) {
    QString date;
    if (row.is_object()) {
        const auto found = row.find("date");
        if (found != row.end() && found->is_string()) {
            date = QString::fromStdString(found->get_ref<const std::string&>());
        } else if (found != row.end() && !found->is_null()) {
            date = QString::fromStdString(found->dump());
        }
    }
    // Ten or more characters are taken as a full date and cut to month and day: "2024-03-07"
    // becomes "03-07". Shorter text stays whole, and a missing or null date gives an empty label.
    return date.size() > 9 ? date.mid(5, 5) : date;
}

QString KpiHistoryChart::leftLabel(double value) {
    return ChartAxisLabels::compactValue(value);
}

namespace {

// The first control points of the smooth curve through the knots, as the
// curved series computes them (a tridiagonal system solved in one sweep).
std::vector<double> kpiFirstControls(const std::vector<double>& rhs) {
    const size_t count = rhs.size();
    std::vector<double> result(count);
    std::vector<double> temp(count);
    result[0] = rhs[0] / 2.0;
    double b = 2.0;
    for (size_t i = 1; i < count; ++i) {
        temp[i] = 1 / b;
        b = (i < count - 1 ? 4.0 : 3.5) - temp[i];
        result[i] = (rhs[i] - result[i - 1]) / b;
    }
    for (size_t i = 1; i < count; ++i) {
        result[count - i - 1] -= temp[count - i] * result[count - i];
    }
    return result;
}

}  // namespace

// Returns the lowest and highest y among the points and the curve's control points. This can be a
// little wider than the drawn line but not narrower. For y values 0, 300, 300 the first controls
// are 125 and 350 and the second ones 250 and 325, so the range is 0 to 350 although no amount
// exceeds 300.
std::pair<double, double> KpiHistoryChart::drawnRange(const QList<QPointF>& points) {
    if (points.isEmpty()) {
        return {0, 0};
    }
    double low = points[0].y();
    double high = low;
    const auto take = [&](double y) {
        low = std::min(low, y);
        high = std::max(high, y);
    };
    for (const QPointF& point : points) {
        take(point.y());
    }
    // The number of curve pieces, one less than the points; the empty case has returned above, so
    // this cannot wrap.
    const size_t n = size_t(points.size()) - 1;
    if (n < 1) {
        return {low, high};
    }
    // Each piece of the curve lies within its control points.
    if (n == 1) {
        // With two points the controls lie at one and two thirds of the way, so the piece is a
        // straight line.
        const double first = (2 * points[0].y() + points[1].y()) / 3;
        take(first);
        take(2 * first - points[0].y());
        return {low, high};
    }
    std::vector<double> rhs(n);
    rhs[0] = points[0].y() + 2 * points[1].y();
    for (size_t i = 1; i < n - 1; ++i) {
        rhs[i] = 4 * points[qsizetype(i)].y() + 2 * points[qsizetype(i + 1)].y();
    }
    rhs[n - 1] = (8 * points[qsizetype(n - 1)].y() + points[qsizetype(n)].y()) / 2.0;
    const std::vector<double> first = kpiFirstControls(rhs);
    for (size_t i = 0; i < n; ++i) {
        take(first[i]);
        // The second control of a piece mirrors the next piece's first control about their shared
        // point, which keeps the join smooth. The last piece has no successor and uses the
        // midpoint between its first control and the end point.
        take(i < n - 1 ? 2 * points[qsizetype(i + 1)].y() - first[i + 1]
                       : (points[qsizetype(n)].y() + first[n - 1]) / 2);
    }
    return {low, high};
}

void KpiHistoryChart::setRows(const std::vector<Json>& rows) {
    const int n = int(rows.size());
    QList<QPointF> income;
    QList<QPointF> expense;
    QList<QPointF> net;
    for (int i = 0; i < n; ++i) {
        const Json& row = rows[size_t(i)];
        income.append(QPointF(i, amount(row, "income")));
        expense.append(QPointF(i, amount(row, "expense")));
        net.append(QPointF(i, amount(row, "net")));
    }
    // Set before the points are replaced, so this change already follows the current time scale.
    if (AnimationTimeScale::isInstant()) {
        m_chart->setAnimationOptions(QChart::NoAnimation);
    } else {
        m_chart->setAnimationDuration(AnimationTimeScale::scaled(kAnimationMs));
        m_chart->setAnimationOptions(QChart::SeriesAnimations);
    }
    m_income->replace(income);
    m_expense->replace(expense);
    m_net->replace(net);
    // The curves swing past their points between them: the axis holds the
    // drawn lines, not only the amounts (0 to 0 without rows).
    auto [low, high] = drawnRange(income);
    for (const QList<QPointF>* line : {&expense, &net}) {
        const auto [lineLow, lineHigh] = drawnRange(*line);
        low = std::min(low, lineLow);
        high = std::max(high, lineHigh);
    }
    placeLeftLabels(low, high);

    kpiClearAxis(m_bottom);
    // Both lists grow together: entry k of one is the row index, entry k of the other its
    // unescaped label.
    m_labelled.clear();
    m_bottomLabels.clear();
    for (int i = 0; i < n; ++i) {
        if (!ChartAxisLabels::isLabelled(i, n)) {
            continue;
        }
        m_labelled.append(i);
        m_bottomLabels.append(bottomLabel(rows[size_t(i)]));
        // The axis draws its labels as rich text; the date is the server's.
        m_bottom->append(kpiUniqueKey(m_bottom, m_bottomLabels.back().toHtmlEscaped()), i);
    }
    m_bottom->setStartValue(0);
    // With no row or a single one, n - 1 would give a range of no width, so the axis runs to at
    // least 1.
    m_bottom->setRange(0, std::max(n - 1, 1));
}

// Widens the range outward to whole steps. From -300 to 4200 the step is 1000, the axis runs from
// -1000 to 5000 and gets seven labels.
void KpiHistoryChart::placeLeftLabels(double low, double high) {
    double span = high - low;
    // A flat line has no span to divide, so its own height, or at least 1000, stands in.
    if (span <= 0) {
        span = std::max(std::fabs(high), 1000.0);
    }
    double step = kpiNiceStep(span);
    // Below a step of 1000 the thousands labels would repeat ("1k", "1k").
    if (std::max(std::fabs(low), std::fabs(high)) >= 1000 && step < 1000) {
        step = 1000;
    }
    double bottom = std::floor(low / step) * step;
    double top = std::ceil(high / step) * step;
    // Happens when a flat line lies exactly on a step: 0 to 0 has a step of 200 and becomes 0 to
    // 200.
    if (top <= bottom) {
        top = bottom + step;
    }
    kpiClearAxis(m_left);
    m_leftLabels.clear();
    m_left->setStartValue(bottom);
    // Counted rather than stepped: near the limits of a double a step may no
    // longer move the value.
    const int steps = int(std::clamp(std::round((top - bottom) / step), 0.0, 50.0));
    for (int i = 0; i <= steps; ++i) {
        const double value = bottom + i * step;
        m_leftLabels.append(leftLabel(value));
        m_left->append(kpiUniqueKey(m_left, m_leftLabels.back()), value);
    }
    m_left->setRange(bottom, top);
}

QList<QPointF> KpiHistoryChart::incomePoints() const {
    return m_income->points();
}

QList<QPointF> KpiHistoryChart::expensePoints() const {
    return m_expense->points();
}

QList<QPointF> KpiHistoryChart::netPoints() const {
    return m_net->points();
}

// Income and expense keep their colours in both themes; net, the labels and the grid are read anew
// on each call.
void KpiHistoryChart::applyThemeColors() {
    const bool dark = isDarkNow();
    const std::pair<QSplineSeries*, QColor> lines[] = {
        {m_income, QColor::fromRgba(AppColors::kSuccess)},
        {m_expense, QColor::fromRgba(AppColors::kDanger)},
        {m_net, AppTokens::accentReadable(dark)},
    };
    for (const auto& [series, colour] : lines) {
        QPen pen(colour, kLineWidth);
        pen.setCapStyle(Qt::RoundCap);
        series->setPen(pen);
    }
    for (QCategoryAxis* axis : {m_bottom, m_left}) {
        axis->setLabelsColor(AppTokens::textSecondary());
        axis->setGridLineColor(AppColors::withOpacity(AppTokens::border(), 0.6));
    }
}

void KpiHistoryChart::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        applyThemeColors();
    }
}
