#pragma once

struct AppTheme;

// Makes `theme` the application's theme: the cross-platform widget style
// (the only one that follows the palette everywhere), the palette, the
// "Inter" font and the style sheet. Every widget is repolished and redrawn.
// Does nothing without a QApplication.
void installAppTheme(const AppTheme& theme);
