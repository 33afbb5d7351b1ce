#include "config/menu_gates.h"

#include "config/app_modules.h"

#include <QStringList>

namespace {

// The permission modules of the pivot tables' four data categories:
// attendance, the ledger, asset faults and material requests.
const QStringList& pivotCategoryModules() {
    static const QStringList modules{AppModules::kPdksManager, AppModules::kFinanceManager,
                                     AppModules::kAssetManager, AppModules::kStockManager};
    return modules;
}

}  // namespace

bool MenuGates::pivotAccessible() const {
    for (const QString& name : pivotCategoryModules()) {
        if (module(name)) {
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
