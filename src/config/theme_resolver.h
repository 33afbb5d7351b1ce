#pragma once

#include <functional>

// The one dark-or-light test of the whole interface. Every token, text style
// and depth function asks it at the moment it is called, so whatever is built
// after a mode switch picks up the other values. Until the theme controller
// installs its resolver the answer is dark.
using ThemeResolver = std::function<bool()>;

bool isDarkNow();
void setThemeResolver(ThemeResolver resolver);
// Back to the initial resolver that always answers dark.
void resetThemeResolver();
