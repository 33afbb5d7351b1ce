#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QScrollArea;

// A filter's chips side by side in a row that scrolls sideways when the
// window is narrow: one AppChoiceChip per (value, label), named
// `chipPrefix + value`. The chip of `selected()` is drawn chosen; a tap asks
// `onChoose` with the chip's value and leaves the chips showing `selected()`,
// so a chip is not a toggle but a view of the owner's filter.
QScrollArea* makeChoiceChipRow(const QList<QPair<QString, QString>>& choices,
                               std::function<QString()> selected,
                               std::function<void(const QString&)> onChoose,
                               const QString& chipPrefix, const QString& scrollName);
