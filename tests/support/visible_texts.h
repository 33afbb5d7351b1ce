// Every text a person could read in a window, whatever widget shows it: what
// the widgets paint (labels, buttons, rows drawn by hand, chart labels and
// axes), caught as the window is drawn into a device that keeps the texts
// instead of pixels; areas that scroll are drawn whole, not only the part in
// view. Beside it the entries of every shown drop-down, the cells of every
// shown item view and the text of every shown input, which are not all
// painted at once.
#pragma once

#include <QStringList>

class QWidget;

QStringList visibleTexts(QWidget* root);
