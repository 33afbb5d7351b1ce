#pragma once

#include <QStringList>

class QWidget;

// The message bars of `window`, shown and waiting, oldest first, an error's
// text led by "!"; the busy guard's "started" notice is left out.
QStringList snackBarLog(QWidget* window);
// Hides every bar of `window`, shown and waiting.
void clearSnackBars(QWidget* window);
