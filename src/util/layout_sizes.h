// Width rules for dialogs, centred content and full-screen loaders, from the
// size of the screen in logical pixels.
#pragma once

#include <QSizeF>

double getSuitableWidth(double screenWidth);
double getResponsiveLoaderSize(const QSizeF& screenSize);
