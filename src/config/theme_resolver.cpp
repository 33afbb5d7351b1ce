/*
 * Keeps the one resolver of the process in a function-local static, ready before its first use; an
 * empty resolver counts as dark.
 */
#include "config/theme_resolver.h"

#include <utility>

namespace {

ThemeResolver& currentResolver() {
    static ThemeResolver resolver = [] { return true; };
    return resolver;
}

}  // namespace

bool isDarkNow() {
    const ThemeResolver& resolver = currentResolver();
    return resolver ? resolver() : true;
}

void setThemeResolver(ThemeResolver resolver) {
    currentResolver() = std::move(resolver);
}

void resetThemeResolver() {
    currentResolver() = [] { return true; };
}
