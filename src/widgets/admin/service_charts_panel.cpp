/*
 * Shows the state of the services as two chart cards: a pie counting them by health and a bar per
 * service with its response time. setStatuses() feeds both; each compares the new data with what
 * is on show and changes only what differs, starting over when the structure no longer fits. For
 * the bars, the two bar sets, the axis categories, m_keyLabels and m_shownBars have to keep the
 * same length and order. The service keys under the bars are text items placed by the panel
 * itself, again whenever the plot area changes. The cards stand side by side or stacked, depending
 * on the width.
 */
#include "widgets/admin/service_charts_panel.h"

#include "config/app_colors.h"
#include "config/app_text_styles.h"
#include "config/app_tokens.h"
#include "widgets/admin/padded_card_options.h"
#include "widgets/admin/service_figures.h"
#include "widgets/app_card.h"
#include "widgets/chart_legend_entry.h"
#include "widgets/elided_label.h"
#include "widgets/theme_events.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsSimpleTextItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The bar labels turn by -0.6 radian.
constexpr qreal kChartsLabelAngle = -0.6 * 180 / std::numbers::pi;
// Room left of the axis for the first turned key.
constexpr int kChartsSideRoom = 24;
// Between the axis line and the end of a key.
constexpr qreal kChartsKeyGap = 4;

QWidget* chartsCard(const QString& title, QWidget* content) {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new ElidedLabel(title, AppTextStyles::bodyMd().withWeight(600), 1));
    column->addWidget(content);
    return new AppCard(inner, paddedCardOptions(QMargins(14, 12, 14, 12)));
}

QWidget* chartsNoData() {
    auto* label = new ElidedLabel(QStringLiteral("Veri yok"), AppTextStyles::bodySm(), 1);
    label->setAlignment(Qt::AlignCenter);
    label->setObjectName(QStringLiteral("chartNoData"));
    return label;
}

// Page 0 is the "no data" line and page 1 the chart; setPie(), setBars(), showsPie() and
// showsResponseTimes() rely on these numbers. A new stack starts on page 0, so the line shows
// until the first statuses come.
QStackedWidget* chartsStack(QChart* chart) {
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    auto* stack = new QStackedWidget;
    stack->addWidget(chartsNoData());
    stack->addWidget(view);
    stack->setFixedHeight(ServiceChartsPanel::kChartHeight);
    return stack;
}

}  // namespace

// Also the key by which pieSections() finds a slice's health again, so the three colours have to
// differ.
QColor ServiceChartsPanel::healthColor(ServiceHealth health) {
    switch (health) {
        case ServiceHealth::Up:
            return QColor::fromRgba(ServiceFigures::kGreen);
        case ServiceHealth::Down:
            return QColor::fromRgba(AppColors::kDanger);
        case ServiceHealth::Unknown:
            break;
    }
    return QColor::fromRgba(AppColors::kAmber);
}

ServiceChartsPanel::ServiceChartsPanel(QWidget* parent) : QWidget(parent) {
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setSpacing(0);
    // Both cards must exist before applyThemeColors(), which reaches into the pie and both axes,
    // and before arrange(), which puts them into the grid.
    m_pieCard = buildPieCard();
    m_responseCard = buildResponseCard();
    applyThemeColors();
    arrange(false);
}

QChart* ServiceChartsPanel::makeChart() {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QWidget* ServiceChartsPanel::buildPieCard() {
    QChart* chart = makeChart();
    m_pie = new QPieSeries;
    m_pie->setPieSize(0.62);
    chart->addSeries(m_pie);
    m_pieStack = chartsStack(chart);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_pieStack, 1);
    auto* legend = new QVBoxLayout;
    legend->setSpacing(6);
    legend->addStretch();
    legend->addWidget(
        chartLegendEntry(QStringLiteral("Çalışıyor"), healthColor(ServiceHealth::Up)));
    legend->addWidget(chartLegendEntry(QStringLiteral("Kapalı"), healthColor(ServiceHealth::Down)));
    legend->addWidget(
        chartLegendEntry(QStringLiteral("Bilinmiyor"), healthColor(ServiceHealth::Unknown)));
    legend->addStretch();
    row->addLayout(legend);
    QWidget* card = chartsCard(QStringLiteral("Servis Durum Dağılımı"), body);
    card->setObjectName(QStringLiteral("healthChartCard"));
    return card;
}

QWidget* ServiceChartsPanel::buildResponseCard() {
    QChart* chart = makeChart();
    m_bars = new QStackedBarSeries;
    m_bars->setBarWidth(0.6);
    chart->addSeries(m_bars);
    m_keys = new QBarCategoryAxis;
    // The axis hides a turned key that reaches past its end, the first one
    // always; the keys are drawn by the panel instead.
    m_keys->setLabelsVisible(false);
    m_times = new QValueAxis;
    m_times->setLabelFormat(QStringLiteral("%d"));
    // Ticks lie at multiples of an interval counted from the anchor 0, so the grid lines fall on
    // round numbers even when the top of the axis is not round.
    m_times->setTickType(QValueAxis::TicksDynamic);
    m_times->setTickAnchor(0);
    const QFont axisFont = AppTextStyles::caption().font;
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(m_keys), static_cast<QAbstractAxis*>(m_times)}) {
        axis->setLabelsFont(axisFont);
    }
    // Room at the sides for the first and the last turned key.
    chart->setMargins(QMargins(kChartsSideRoom, 0, kChartsSideRoom, 0));
    chart->addAxis(m_keys, Qt::AlignBottom);
    chart->addAxis(m_times, Qt::AlignLeft);
    m_bars->attachAxis(m_keys);
    m_bars->attachAxis(m_times);
    // Set before any status arrives, because makeKeyLabel() hangs its text items on this chart.
    m_responseChart = chart;
    resetBars();
    // The plot area moves with the widget's size, the margins and the width of the time labels.
    // placeKeyLabels() only moves items and leaves the margins alone, so it does not set this
    // signal off again.
    connect(chart, &QChart::plotAreaChanged, this, [this] { placeKeyLabels(); });
    m_responseStack = chartsStack(chart);
    QWidget* card = chartsCard(QStringLiteral("Yanıt Süresi (ms)"), m_responseStack);
    card->setObjectName(QStringLiteral("responseChartCard"));
    return card;
}

void ServiceChartsPanel::setStatuses(const std::vector<MicroserviceStatus>& statuses) {
    setPie(statuses);
    setBars(statuses);
}

void ServiceChartsPanel::setPie(const std::vector<MicroserviceStatus>& statuses) {
    int counts[3] = {0, 0, 0};
    for (const MicroserviceStatus& status : statuses) {
        // The health's numeric value is the index, so the array has to have a place for each value
        // of the enum.
        ++counts[static_cast<int>(status.health)];
    }
    QList<ServiceHealth> shown;
    for (ServiceHealth health : {ServiceHealth::Up, ServiceHealth::Down, ServiceHealth::Unknown}) {
        if (counts[static_cast<int>(health)] > 0) {
            shown.append(health);
        }
    }
    // Going from 3 up and 1 down to 2 up and 2 down keeps both sections and only changes their
    // values. When the last one down recovers, its section has to go and the pie is rebuilt.
    // Slices were appended in the order of m_pieHealths, so slice i belongs to shown[i].
    if (shown == m_pieHealths) {
        // Same sections: only their sizes move, the pie is not built again.
        const QList<QPieSlice*> slices = m_pie->slices();
        for (qsizetype i = 0; i < slices.size(); ++i) {
            const int count = counts[static_cast<int>(shown[i])];
            if (slices[i]->value() != count) {
                slices[i]->setValue(count);
                slices[i]->setLabel(QString::number(count));
            }
        }
    } else {
        m_pie->clear();
        m_pieHealths = shown;
        for (ServiceHealth health : shown) {
            const int count = counts[static_cast<int>(health)];
            QPieSlice* slice = m_pie->append(QString::number(count), count);
            slice->setColor(healthColor(health));
            slice->setLabelVisible(true);
            slice->setLabelFont(AppTextStyles::caption().font);
        }
        // New slices don't have the theme's border and label colours yet.
        applyThemeColors();
    }
    m_pieStack->setCurrentIndex(statuses.empty() ? 0 : 1);
}

void ServiceChartsPanel::setBars(const std::vector<MicroserviceStatus>& statuses) {
    // A service's answer adds its bar among those shown, or changes its own:
    // the others keep their bars and keys. Anything else starts over.
    qsizetype kept = 0;
    // Counts how many shown bars turn up in the new list in the same order. With A and C shown,
    // the list A, B, C finds both, and the loop below updates A, inserts B at 1 and meets C at 2.
    // The list C, A finds only A, so the bars are reset, as they are when a service is gone.
    for (const MicroserviceStatus& status : statuses) {
        if (kept < m_shownBars.size() && m_shownBars[kept].key == status.key) {
            ++kept;
        }
    }
    if (kept != m_shownBars.size()) {
        resetBars();
    }
    for (qsizetype i = 0; i < qsizetype(statuses.size()); ++i) {
        const MicroserviceStatus& status = statuses[size_t(i)];
        const auto ms = static_cast<qreal>(status.responseTimeMs);
        const ResponseBar bar{
            status.key, ms,
            QColor::fromRgba(status.isUp() ? AppColors::kAccentCyan : AppColors::kDanger)};
        // Each service has a value in both sets and one of them is 0. Stacked, the two show as a
        // single bar in the colour of the set that holds the time.
        const qreal upValue = status.isUp() ? ms : 0;
        const qreal otherValue = status.isUp() ? 0 : ms;
        if (i < m_shownBars.size() && m_shownBars[i].key == status.key) {
            if (m_shownBars[i].milliseconds != ms || m_shownBars[i].color != bar.color) {
                m_upSet->replace(int(i), upValue);
                m_otherSet->replace(int(i), otherValue);
                m_shownBars[i] = bar;
            }
            continue;
        }
        // All the parallel lists grow together here. Only the axis category goes to the end
        // instead of to position i, which is fine for a mere count; its running number also keeps
        // the categories distinct.
        m_upSet->insert(int(i), upValue);
        m_otherSet->insert(int(i), otherValue);
        // The axis only counts the bars (the panel draws the keys), yet it
        // fits each of its hidden labels into its slot whenever it is laid
        // out: short numbers fit at once, long keys are shortened step by step.
        m_keys->append(QString::number(m_keys->count() + 1));
        m_keyLabels.insert(i, makeKeyLabel(status.key));
        m_shownBars.insert(i, bar);
    }
    fitKeyRoom();
    qreal slowest = 0;
    for (const ResponseBar& bar : m_shownBars) {
        slowest = std::max(slowest, bar.milliseconds);
    }
    // Leaves a fifth of headroom above the slowest bar: 200 ms gives an axis up to 240. The floor
    // of 50 keeps the axis from collapsing when all times are zero or there are no bars.
    const qreal top = std::max<qreal>(slowest * 1.2, 50);
    if (m_times->max() != top) {
        m_times->setRange(0, top);
        m_times->setTickInterval(roundTickInterval(top));
    }
    m_responseStack->setCurrentIndex(statuses.empty() ? 0 : 1);
}

// Clearing the series deletes its bar sets, so m_upSet and m_otherSet point nowhere until the new
// ones are made below. The key labels belong to the chart, not to the series, and have to be
// deleted separately. Also makes the first pair of sets while the card is being built.
void ServiceChartsPanel::resetBars() {
    m_bars->clear();
    m_keys->clear();
    m_shownBars.clear();
    qDeleteAll(m_keyLabels);
    m_keyLabels.clear();
    m_upSet = new QBarSet(QStringLiteral("up"));
    m_otherSet = new QBarSet(QStringLiteral("other"));
    m_upSet->setColor(QColor::fromRgba(AppColors::kAccentCyan));
    m_otherSet->setColor(QColor::fromRgba(AppColors::kDanger));
    m_upSet->setBorderColor(Qt::transparent);
    m_otherSet->setBorderColor(Qt::transparent);
    m_bars->append(m_upSet);
    m_bars->append(m_otherSet);
}

// Read back from the slices themselves, so it tells what the pie really shows. A slice keeps no
// health; it is found by its colour, and one that is neither up nor down counts as unknown.
QList<ServiceChartsPanel::PieSection> ServiceChartsPanel::pieSections() const {
    QList<PieSection> sections;
    for (QPieSlice* slice : m_pie->slices()) {
        const QColor color = slice->color();
        ServiceHealth health = ServiceHealth::Unknown;
        for (ServiceHealth h : {ServiceHealth::Up, ServiceHealth::Down}) {
            if (healthColor(h) == color) {
                health = h;
            }
        }
        sections.append({health, static_cast<int>(slice->value()), color});
    }
    return sections;
}

QList<ServiceChartsPanel::ResponseBar> ServiceChartsPanel::responseBars() const {
    return m_shownBars;
}

qreal ServiceChartsPanel::responseAxisMax() const {
    return m_times->max();
}

qreal ServiceChartsPanel::responseTickInterval() const {
    return m_times->tickInterval();
}

bool ServiceChartsPanel::showsPie() const {
    return m_pieStack->currentIndex() == 1;
}

bool ServiceChartsPanel::showsResponseTimes() const {
    return m_responseStack->currentIndex() == 1;
}

qreal ServiceChartsPanel::roundTickInterval(qreal top) {
    // 1, 2 or 5 times a power of ten, giving at most kMostTicks steps.
    const qreal rough = top / kMostTicks;
    // The largest power of ten not above the rough step. A rough step of 48 gives 10; 10 and 20
    // are too small, so the interval becomes 50. The lower bound keeps the logarithm away from
    // zero.
    const qreal power = std::pow(10.0, std::floor(std::log10(std::max<qreal>(rough, 1e-9))));
    for (const qreal step : {1.0, 2.0, 5.0, 10.0}) {
        if (step * power >= rough) {
            return step * power;
        }
    }
    return 10 * power;
}

QGraphicsSimpleTextItem* ServiceChartsPanel::makeKeyLabel(const QString& key) {
    auto* label = new QGraphicsSimpleTextItem(key, m_responseChart);
    label->setFont(AppTextStyles::caption().font);
    label->setBrush(AppTokens::textSecondary());
    const QRectF box = label->boundingRect();
    // Turned about the middle of its end, which sits under the bar.
    label->setTransformOriginPoint(box.right(), box.center().y());
    // The negative angle turns the key counter-clockwise about its end, so its start hangs down to
    // the left. This is what the side margin makes room for.
    label->setRotation(kChartsLabelAngle);
    return label;
}

// Sets the chart's bottom margin to the height of the tallest turned key plus the gap. A key 100
// wide and 12 high takes about 66.4 once turned, so with the gap of 4 the margin becomes 71.
void ServiceChartsPanel::fitKeyRoom() {
    qreal depth = 0;
    for (QGraphicsSimpleTextItem* label : m_keyLabels) {
        depth = std::max(depth, label->mapRectToParent(label->boundingRect()).height());
    }
    QMargins margins = m_responseChart->margins();
    const int bottom = static_cast<int>(std::ceil(depth + kChartsKeyGap));
    if (margins.bottom() != bottom) {
        margins.setBottom(bottom);
        m_responseChart->setMargins(margins);
    }
    // Needed even when the margin stays the same: the plot area then doesn't change and no signal
    // would place a newly added key.
    placeKeyLabels();
}

// Puts the end of each key under the middle of its bar. With a plot area starting at 40, 300 wide
// and three keys, a slot is 100 and the ends stand at 90, 190 and 290. Before the chart has been
// laid out the area is empty and nothing is placed; the plotAreaChanged signal brings the call
// back later.
void ServiceChartsPanel::placeKeyLabels() {
    const QRectF area = m_responseChart->plotArea();
    if (m_keyLabels.isEmpty() || area.isEmpty()) {
        return;
    }
    const qreal slot = area.width() / m_keyLabels.size();
    for (qsizetype i = 0; i < m_keyLabels.size(); ++i) {
        QGraphicsSimpleTextItem* label = m_keyLabels[i];
        const QRectF box = label->boundingRect();
        const QPointF end(area.left() + slot * (static_cast<qreal>(i) + 0.5),
                          area.bottom() + kChartsKeyGap + box.height() / 2);
        // The end is also the point the key turns about, so it stays put under rotation and plain
        // subtraction gives the position.
        label->setPos(end - QPointF(box.right(), box.center().y()));
    }
}

// Covers the colours that follow the theme. Bars, slices and legend have fixed colours and are
// left out. Needs the axes and the pie, so it can't run before both cards are built.
void ServiceChartsPanel::applyThemeColors() {
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(m_keys), static_cast<QAbstractAxis*>(m_times)}) {
        axis->setLabelsColor(AppTokens::textSecondary());
        axis->setGridLineColor(AppColors::withOpacity(AppTokens::border(), 0.6));
        axis->setLinePenColor(AppTokens::border());
    }
    for (QGraphicsSimpleTextItem* label : m_keyLabels) {
        label->setBrush(AppTokens::textSecondary());
    }
    for (QPieSlice* slice : m_pie->slices()) {
        slice->setBorderColor(AppTokens::cardBg());
        slice->setLabelColor(AppTokens::textPrimary());
    }
}

void ServiceChartsPanel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (isPaletteChange(event)) {
        applyThemeColors();
    }
}

void ServiceChartsPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = width() > kSideBySideWidth;
    // Only crossing the limit rearranges the cards; other resizes leave the grid alone.
    if (wide != m_sideBySide) {
        arrange(wide);
    }
}

void ServiceChartsPanel::arrange(bool sideBySide) {
    m_sideBySide = sideBySide;
    m_grid->removeWidget(m_pieCard);
    m_grid->removeWidget(m_responseCard);
    // The grid remembers stretch factors after its widgets are gone, so the 2 to 3 split would
    // otherwise still hold column 1 open in the stacked arrangement.
    for (int i = 0; i < 2; ++i) {
        m_grid->setColumnStretch(i, 0);
        m_grid->setRowStretch(i, 0);
    }
    if (sideBySide) {
        m_grid->addWidget(m_pieCard, 0, 0);
        m_grid->addWidget(m_responseCard, 0, 1);
        m_grid->setColumnStretch(0, 2);
        m_grid->setColumnStretch(1, 3);
    } else {
        m_grid->addWidget(m_pieCard, 0, 0);
        m_grid->addWidget(m_responseCard, 1, 0);
    }
}
