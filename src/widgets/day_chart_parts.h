// What the day-by-day charts share (site statistics, cash flow): a bare chart
// in a transparent view, a bottom axis labelled every few days, round value
// steps and axis colours from the theme.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QChartView;

namespace DayChartParts {

// No background, legend, margins or animation.
QChart* bareChart();
// An antialiased, frameless, transparent view of `chart`.
QChartView* chartView(QChart* chart);

// Takes every label off the axis.
void clearLabels(QCategoryAxis* axis);
// A label at `value`; the axis keys its labels by text, so an equal text
// already there is told apart by invisible marks.
void appendLabel(QCategoryAxis* axis, const QString& text, double value);
// Labels the days of `isoDates` that ChartAxisLabels picks with their "d.M"
// and sets the range over all days; the labelled positions, their texts in
// `labels`.
QList<int> labelDays(QCategoryAxis* axis, const QStringList& isoDates, QStringList* labels);

// A step of 1, 2 or 5 times a power of ten giving at most five steps to `span`.
int64_t roundStep(int64_t span);

// Label, grid and line colours of the current theme.
void applyAxisColors(std::initializer_list<QAbstractAxis*> axes);

}  // namespace DayChartParts
