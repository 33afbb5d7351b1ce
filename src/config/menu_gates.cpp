#include "config/menu_gates.h"

#include "config/app_modules.h"
#include "config/pivot_categories.h"

bool MenuGates::pivotAccessible() const {
    // The pivot categories' own modules, so the menu and the screen agree.
    for (const PivotCategoryConfig& category : pivotCategories()) {
        if (module(category.module)) {
            return true;
        }
    }
    return false;
}

bool MenuGates::anyModule() const {
    if (admin) {
        return true;
    }
    for (const QString& name : AppModules::all()) {
        if (module(name)) {
            return true;
        }
    }
    return false;
}
