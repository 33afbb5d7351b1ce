// The fetch functions of the pivot categories, each reading its sources for a
// range of dates. Failures of a source reach the caller.
#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "config/pivot_categories.h"

namespace PivotFetches {

QCoro::Task<std::vector<PivotRecord>> attendance(PivotDateRange range);
QCoro::Task<std::vector<PivotRecord>> finance(PivotDateRange range);
QCoro::Task<std::vector<PivotRecord>> assetFaults(PivotDateRange range);
QCoro::Task<std::vector<PivotRecord>> materialRequests(PivotDateRange range);

// The selected business's id ("" without one) and name, as a fetch starts.
struct SelectedBusiness {
    QString id;
    std::optional<QString> name;
};
SelectedBusiness selectedBusiness();

}  // namespace PivotFetches
