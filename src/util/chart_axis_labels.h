// The axis labels of the day-by-day charts (cash flow, site statistics, KPI
// history): which days carry a label and how labels and bars are written.
#pragma once

#include <QString>
#include <QStringView>

namespace ChartAxisLabels {

// About six labels along the bottom axis.
inline constexpr int kBottomLabels = 6;

// Every step-th day is labelled: rows / 6 rounded up, kept within 1..1000.
int step(int rows);
// Whether the day at `index` of `rows` days carries a bottom label.
bool isLabelled(int index, int rows);
// Day and month of an ISO-8601 date or date-time as "d.M" ("2024-05-03" gives
// "3.5"); empty when the text is no such date.
QString dayMonth(QStringView isoDate);
// A left-axis value without decimals (halves away from zero); from 1000 up in
// size in thousands with "k" (1500 gives "2k", -3000 "-3k").
QString compactValue(double value);
// Bar width for `rows` days: 7 up to 30, 4 up to 60, else 2.
int barWidth(int rows);

}  // namespace ChartAxisLabels
