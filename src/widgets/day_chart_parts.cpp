/*
 * Helpers for charts with one x position per day, numbered from 0. They create a bare chart and
 * its view, label some of the days, pick a round step and colour the axes. Colours are read at the
 * moment of the call, so `applyAxisColors` has to be called again to follow a theme change.
 */
#include "widgets/day_chart_parts.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFrame>
#include <QPainter>

#include <algorithm>

#include "config/app_colors.h"
#include "config/app_tokens.h"
#include "util/chart_axis_labels.h"

namespace DayChartParts {

QChart* bareChart() {
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

QChartView* chartView(QChart* chart) {
    auto* view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

void clearLabels(QCategoryAxis* axis) {
    for (const QString& label : axis->categoriesLabels()) {
        axis->remove(label);
    }
}

// A category axis refuses a label it already has. Zero-width spaces make a repeated text unique
// while it looks the same.
void appendLabel(QCategoryAxis* axis, const QString& text, double value) {
    QString key = text;
    while (axis->categoriesLabels().contains(key)) {
        key += QChar(0x200B);
    }
    axis->append(key, value);
}

// Returns the indices that got a label, in ascending order. `labels` may be null; otherwise the
// plain texts are appended to it, without the zero-width spaces.
QList<int> labelDays(QCategoryAxis* axis, const QStringList& isoDates, QStringList* labels) {
    clearLabels(axis);
    const int n = int(isoDates.size());
    QList<int> labelled;
    for (int i = 0; i < n; ++i) {
        if (!ChartAxisLabels::isLabelled(i, n)) {
            continue;
        }
        labelled.append(i);
        const QString text = ChartAxisLabels::dayMonth(isoDates[i]);
        if (labels) {
            labels->append(text);
        }
        appendLabel(axis, text, i);
    }
    axis->setStartValue(0);
    // Keeps the range from collapsing to zero width when there are no days or just one.
    axis->setRange(0, std::max(n - 1, 1));
    return labelled;
}

// Finds the smallest step of the form 1, 2 or 5 times a power of ten that covers the span in at
// most five steps. For 37, steps 1, 2 and 5 reach only 5, 10 and 25, so the result is 10; a span
// of 0 gives 1.
int64_t roundStep(int64_t span) {
    int64_t magnitude = 1;
    while (true) {
        for (int64_t factor : {1, 2, 5}) {
            if (span <= factor * magnitude * 5) {
                return factor * magnitude;
            }
        }
        magnitude *= 10;
    }
}

void applyAxisColors(std::initializer_list<QAbstractAxis*> axes) {
    for (QAbstractAxis* axis : axes) {
        axis->setLabelsColor(AppTokens::textSecondary());
        axis->setGridLineColor(AppColors::withOpacity(AppTokens::border(), 0.6));
        axis->setLinePenColor(AppTokens::border());
    }
}

}  // namespace DayChartParts
