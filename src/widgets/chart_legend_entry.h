#pragma once

#include <QColor>
#include <QString>

class QWidget;

// One key of a chart's legend: a round dot in the series' colour and its name.
QWidget* chartLegendEntry(const QString& label, const QColor& color);
