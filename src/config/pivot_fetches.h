// The fetch functions of the pivot categories, each reading its sources for a
// range of dates, page after page. Failures of a source reach the caller.
#pragma once

#include <QCoroTask>
#include <QString>

#include <cstdint>
#include <optional>

#include "config/pivot_categories.h"

namespace PivotFetches {

QCoro::Task<PivotFetched> attendance(PivotDateRange range);
QCoro::Task<PivotFetched> finance(PivotDateRange range);
QCoro::Task<PivotFetched> assetFaults(PivotDateRange range);
QCoro::Task<PivotFetched> materialRequests(PivotDateRange range);

// The selected business's id ("" without one) and name, as a fetch starts.
struct SelectedBusiness {
    QString id;
    std::optional<QString> name;
};
SelectedBusiness selectedBusiness();

// How a source is read: pages of `pageSize` records until one comes back
// short, at most `maxPages` of them (a source that still has more is cut).
struct Paging {
    int64_t pageSize = 1000;
    int64_t maxPages = 100;
};
const Paging& paging();

// Other limits while it lives (tests).
class ScopedPaging {
public:
    explicit ScopedPaging(Paging limits);
    ~ScopedPaging();
    ScopedPaging(const ScopedPaging&) = delete;
    ScopedPaging& operator=(const ScopedPaging&) = delete;

private:
    Paging m_previous;
};

}  // namespace PivotFetches
