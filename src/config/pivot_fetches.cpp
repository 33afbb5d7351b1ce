/*
 * Reads the records behind the four pivot categories from their services and hands them over as
 * PivotRecords, with a flag telling whether a source was cut. Each fetch notes the selected
 * business before its first wait and keeps that id for its queries, so a switch of business half
 * way cannot mix two of them. The attendance and finance fetches first refill their maps in
 * pivotLookupState(), then read the main records. Most reads go through pivotEveryPage, whose
 * limits are shared by the process and replaced for a while by ScopedPaging.
 */
#include "config/pivot_fetches.h"

#include <iterator>
#include <stdexcept>
#include <utility>

#include "models/personnel/leave_types.h"
#include "services/assets/asset_fault_service.h"
#include "services/core/auth_service.h"
#include "services/core/entity_descriptor.h"
#include "services/finance/business_revenue_hour_service.h"
#include "services/finance/business_revenue_tracking_service.h"
#include "services/finance/expense_category_service.h"
#include "services/inventory/inventory_item_service.h"
#include "services/inventory/inventory_request_service.h"
#include "services/personnel/employee_report_service.h"
#include "services/personnel/employee_service.h"
#include "services/personnel/work_schedule_service.h"
#include "util/finance/income_per_day.h"
#include "util/grid/request_grid.h"
#include "util/registry.h"

namespace {

// The limits are created with their defaults on the first call. The reference is mutable because
// ScopedPaging writes through it; other code gets the const view of paging().
PivotFetches::Paging& pivotPagingLimits() {
    static PivotFetches::Paging limits;
    return limits;
}

// The value is wrapped in a list of one, as a FilterParam holds a list of values.
FilterParam pivotFilter(const char* property, const char* type, Json value) {
    return {property, type, {std::move(value)}};
}

// Records of the business still in use, unsorted.
RequestGrid pivotActiveOf(const QString& businessId) {
    // The page size stays open because pivotEveryPage sets page and size for each request, and
    // finance() sets its own. Without a business the filter compares with an empty id; it is not
    // dropped, so the query does not widen to other businesses.
    return {.filters = std::vector<FilterParam>{pivotFilter("businessId", "equal",
                                                            businessId.toStdString()),
                                                FilterParam::notPassive()},
            .page = 0,
            .pageSize = std::nullopt,
            .sortField = std::nullopt,
            .sortOrder = std::nullopt};
}

// Sort field and order go together: with a field the order is -1, newest first for a date; without
// one both stay empty.
RequestGrid pivotRangeQuery(std::vector<FilterParam> filters,
                            std::optional<std::string> sortField) {
    const std::optional<int> order = sortField ? std::optional<int>(-1) : std::nullopt;
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = std::nullopt,
            .sortField = std::move(sortField),
            .sortOrder = order};
}

// The business's records whose `dateField` lies in the range, newest first.
RequestGrid pivotBusinessRangeQuery(const char* dateField, const PivotDateRange& range,
                                    const QString& businessId) {
    // The id is passed in rather than looked up again, since the selection may have changed while
    // the fetch waited for an earlier source. The same date field serves as filter and as sort
    // key, which makes a cut read lose the oldest records.
    return pivotRangeQuery(PivotFunctions::businessScopedRangeFilters(dateField, range, businessId),
                           dateField);
}

// `cut` turns true only when the probe after the last allowed page finds a record.
template <typename Row>
struct PivotPages {
    std::vector<Row> rows;
    bool cut = false;
};

// Every page of `query` through `readPage` (query -> Task<GridAnswer<Row>>):
// pages of the paging's size until one comes back short. After the last page
// allowed, one record at the next offset tells whether the source held more
// (the read is then cut). The pages must all be the server's or all the
// box's: a read that lost the server half way would mix two states (records
// twice or never), so it fails.
template <typename Row, typename ReadPage>
QCoro::Task<PivotPages<Row>> pivotEveryPage(RequestGrid query, ReadPage readPage) {
    // A copy, not a reference: the limits may be replaced while this coroutine waits, and another
    // page size half way would shift the offsets, so records would be skipped or read twice.
    const PivotFetches::Paging limits = PivotFetches::paging();
    PivotPages<Row> pages;
    std::optional<bool> fromServer;
    // The bound is inclusive to leave one extra round for the probe. With the default limits
    // rounds 0 to 99 read 1000 records each and round 100 is the probe.
    for (int64_t page = 0; page <= limits.maxPages; ++page) {
        const bool probe = page == limits.maxPages;
        RequestGrid one = query;
        // With a page size of 1 the page number equals the record offset: 100 pages of 1000 make
        // page 100000, the first record after those already read.
        one.page = probe ? limits.maxPages * limits.pageSize : page;
        one.pageSize = probe ? 1 : limits.pageSize;
        QCoro::Task<GridAnswer<Row>> reading = readPage(std::move(one));
        GridAnswer<Row> answer = co_await std::move(reading);
        // Empty on the first round, so the comparison starts with the second answer and includes
        // the probe. It comes before the rows are taken over.
        if (fromServer && *fromServer != answer.fromServer) {
            throw std::runtime_error("pivot source changed between pages");
        }
        fromServer = answer.fromServer;
        if (probe) {
            // Only the presence of a record counts; the probed record itself is not added to the
            // rows.
            pages.cut = !answer.records.empty();
            break;
        }
        const auto count = static_cast<int64_t>(answer.records.size());
        pages.rows.insert(pages.rows.end(), std::make_move_iterator(answer.records.begin()),
                          std::make_move_iterator(answer.records.end()));
        // A short page is the last one. 2300 records come as 1000, 1000 and 300, three requests;
        // exactly 2000 need a third request that comes back empty.
        if (count < limits.pageSize) {
            break;
        }
    }
    co_return pages;
}

// The rows of every page of a family member's grid.
template <typename Row, typename Service>
QCoro::Task<PivotPages<Row>> pivotEveryPageOf(Service* service, RequestGrid query) {
    // The lambda holds a bare pointer, so the service must live until the last page is read. The
    // fetches ensure this by keeping it as a local of their own coroutine while they wait.
    const auto readPage = [service](RequestGrid page) {
        return service->gridAnswer(std::move(page));
    };
    QCoro::Task<PivotPages<Row>> reading = pivotEveryPage<Row>(std::move(query), readPage);
    PivotPages<Row> pages = co_await std::move(reading);
    co_return pages;
}

// A page of summaries: the server's, or on a lost connection the box's.
QCoro::Task<GridAnswer<DailyAttendanceSummary>> pivotSummaryPage(RequestGrid page) {
    // A local of the coroutine, so the service stays alive while its answer is awaited.
    EmployeeReportService service;
    QCoro::Task<GridAnswer<DailyAttendanceSummary>> reading = service.summaryGrid(std::move(page));
    GridAnswer<DailyAttendanceSummary> answer = co_await std::move(reading);
    co_return answer;
}

// A page of material requests; a refusal is raised, never read as no requests.
QCoro::Task<GridAnswer<InventoryRequest>> pivotRequestPage(RequestGrid page) {
    InventoryRequestService service;
    QCoro::Task<InventoryRequestService::GridResult> reading = service.gridResult(std::move(page));
    InventoryRequestService::GridResult result = co_await std::move(reading);
    // Checked before the requests are used, so the exception passes through pivotEveryPage and
    // ends the whole fetch instead of leaving a partial list.
    if (result.refusal) {
        throw *result.refusal;
    }
    // The answer is marked as the server's on every page, so the check for a changed source in
    // pivotEveryPage does not trigger for requests.
    GridAnswer<InventoryRequest> answer{std::move(result.requests), true};
    co_return answer;
}

// Moves each row into a record and keeps the order; the rows passed in are used up.
template <typename R>
std::vector<PivotRecord> pivotRecordsOf(std::vector<R> rows) {
    std::vector<PivotRecord> records;
    records.reserve(rows.size());
    for (R& row : rows) {
        records.emplace_back(std::move(row));
    }
    return records;
}

}  // namespace

namespace PivotFetches {

const Paging& paging() {
    return pivotPagingLimits();
}

// The old limits are saved before the new ones are written. Nested scopes therefore have to end in
// reverse order, as local objects do, for the right values to come back.
ScopedPaging::ScopedPaging(Paging limits) : m_previous(pivotPagingLimits()) {
    pivotPagingLimits() = limits;
}

ScopedPaging::~ScopedPaging() {
    pivotPagingLimits() = m_previous;
}

// No session, no selected business and a business without an id all give the id "", so callers
// need no case of their own.
SelectedBusiness selectedBusiness() {
    const AuthService* session = Registry::global().tryFind<AuthService>();
    const std::optional<Business> business =
        session ? session->selectedBusiness.get() : std::nullopt;
    if (!business) {
        return {};
    }
    return {business->id.value_or(QString()), business->name};
}

// Reads employees, then leaves, then the daily summaries. Both maps are in place before the
// records are returned, because the value functions look names and leave labels up in them.
QCoro::Task<PivotFetched> attendance(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();
    pivotLookupState().businessName = PivotFunctions::orDash(business.name);

    EmployeeService employeeService;
    RequestGrid employeeQuery = pivotActiveOf(business.id);
    QCoro::Task<PivotPages<Employee>> employeeRead =
        pivotEveryPageOf<Employee>(&employeeService, std::move(employeeQuery));
    const PivotPages<Employee> employees = co_await std::move(employeeRead);
    QHash<QString, QString> names;
    for (const Employee& employee : employees.rows) {
        if (employee.id) {
            names.insert(*employee.id,
                         PivotFunctions::employeeName(employee.firstName, employee.lastName));
        }
    }
    // Replaced in one step after the last page: a read that throws leaves the former map whole,
    // and no other code sees a half-filled one while this fetch waits.
    pivotLookupState().employeeNames = std::move(names);

    WorkScheduleService scheduleService;
    std::vector<FilterParam> leaveFilters =
        PivotFunctions::businessScopedRangeFilters("startDateTime", range, business.id);
    // The range filters alone would also return ordinary work schedules.
    leaveFilters.push_back(pivotFilter("isLeave", "equal", true));
    // No sorting, as the rows only fill a map.
    RequestGrid leaveQuery = pivotRangeQuery(std::move(leaveFilters), std::nullopt);
    QCoro::Task<PivotPages<EmployeeWorkSchedule>> leaveRead =
        pivotEveryPageOf<EmployeeWorkSchedule>(&scheduleService, std::move(leaveQuery));
    const PivotPages<EmployeeWorkSchedule> leaves = co_await std::move(leaveRead);
    QHash<QString, QString> leaveTypes;
    for (const EmployeeWorkSchedule& leave : leaves.rows) {
        if (leave.employeeId && leave.startDateTime) {
            // The entry stands under the day the leave starts. If an employee has two leaves
            // starting on one day, the one read later replaces the other.
            leaveTypes.insert(
                *leave.employeeId + u'|' + PivotFunctions::dayKey(leave.startDateTime),
                leaveTypeLabel(leave.leaveType, QStringLiteral("—")));
        }
    }
    pivotLookupState().leaveTypeByEmployeeDay = std::move(leaveTypes);

    const auto readSummaries = [](RequestGrid page) { return pivotSummaryPage(std::move(page)); };
    RequestGrid summaryQuery = pivotBusinessRangeQuery("reportDate", range, business.id);
    QCoro::Task<PivotPages<DailyAttendanceSummary>> summaryRead =
        pivotEveryPage<DailyAttendanceSummary>(std::move(summaryQuery), readSummaries);
    PivotPages<DailyAttendanceSummary> summaries = co_await std::move(summaryRead);
    // Moving the rows out leaves `cut` untouched. Any one of the three flags marks the result,
    // since missing employees or leaves would leave gaps in the lookups even when the summaries
    // are complete.
    PivotFetched fetched{pivotRecordsOf(std::move(summaries.rows)),
                         employees.cut || leaves.cut || summaries.cut};
    co_return fetched;
}

// Category names are stored first, then the ledger is read, and last the entries are thinned out
// for businesses with revenue hours.
QCoro::Task<PivotFetched> finance(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();

    ExpenseCategoryService categoryService;
    RequestGrid categoryQuery = pivotActiveOf(business.id);
    QCoro::Task<PivotPages<ExpenseCategory>> categoryRead =
        pivotEveryPageOf<ExpenseCategory>(&categoryService, std::move(categoryQuery));
    const PivotPages<ExpenseCategory> categories = co_await std::move(categoryRead);
    QHash<QString, QString> categoryNames;
    for (const ExpenseCategory& category : categories.rows) {
        if (category.id) {
            // A category without a name still gets an entry, shown as "—".
            categoryNames.insert(*category.id, PivotFunctions::orDash(category.name));
        }
    }
    pivotLookupState().expenseCategoryNames = std::move(categoryNames);

    BusinessRevenueTrackingService ledgerService;
    RequestGrid ledgerQuery = pivotBusinessRangeQuery("date", range, business.id);
    QCoro::Task<PivotPages<BusinessRevenueTracking>> ledgerRead =
        pivotEveryPageOf<BusinessRevenueTracking>(&ledgerService, std::move(ledgerQuery));
    PivotPages<BusinessRevenueTracking> entries = co_await std::move(ledgerRead);

    // Only whether the business has a revenue hour matters: one record is enough.
    BusinessRevenueHourService hourService;
    RequestGrid hourQuery = pivotActiveOf(business.id);
    hourQuery.pageSize = 1;
    const std::vector<BusinessRevenueHour> hours = co_await hourService.grid(std::move(hourQuery));
    // If a day's incomes were entered as 100, 250 and 400, the 400 already contains the rest, and
    // adding all three would give 750.
    if (!hours.empty()) {
        // Such businesses enter running totals: a day's last income holds the others.
        entries.rows = keepLatestIncomePerDay(
            entries.rows, [](const BusinessRevenueTracking& entry) { return entry.date; },
            [](const BusinessRevenueTracking& entry) {
                // Decides which entries are thinned out as incomes, by the same test the
                // category's value functions can use.
                return PivotFunctions::isIncomeType(entry.type);
            });
    }
    // The hour read has no part in the flag, as it asks for a single record on purpose.
    PivotFetched fetched{pivotRecordsOf(std::move(entries.rows)), categories.cut || entries.cut};
    co_return fetched;
}

// The plainest fetch: one source, no lookups to refill.
QCoro::Task<PivotFetched> assetFaults(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();
    AssetFaultService faultService;
    RequestGrid faultQuery = pivotBusinessRangeQuery("reportedDate", range, business.id);
    QCoro::Task<PivotPages<AssetFault>> faultRead =
        pivotEveryPageOf<AssetFault>(&faultService, std::move(faultQuery));
    PivotPages<AssetFault> faults = co_await std::move(faultRead);
    PivotFetched fetched{pivotRecordsOf(std::move(faults.rows)), faults.cut};
    co_return fetched;
}

// Reads the requests first, then fills in the item names that are missing from them.
QCoro::Task<PivotFetched> materialRequests(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();

    const auto readRequests = [](RequestGrid page) { return pivotRequestPage(std::move(page)); };
    RequestGrid requestQuery = pivotBusinessRangeQuery("requestDate", range, business.id);
    QCoro::Task<PivotPages<InventoryRequest>> requestRead =
        pivotEveryPage<InventoryRequest>(std::move(requestQuery), readRequests);
    PivotPages<InventoryRequest> requests = co_await std::move(requestRead);

    // One read per item, however many requests name it.
    InventoryItemService itemService;
    QHash<QString, std::optional<QString>> itemNames;
    for (InventoryRequest& request : requests.rows) {
        const QString itemId = request.inventoryItemId.value_or(QString());
        // Nothing to look up without an item id, and a name the request already carries is kept.
        if (itemId.isEmpty() || (request.itemName && !request.itemName->isEmpty())) {
            continue;
        }
        auto known = itemNames.constFind(itemId);
        // Ten requests naming one item cause one read. The map holds an optional, so an item found
        // without a name is remembered too and not read again.
        if (known == itemNames.constEnd()) {
            QString id = itemId;
            // The copy is moved into the call because `itemId` is needed afterwards as the key of
            // the map.
            const std::optional<InventoryItem> item = co_await itemService.getById(std::move(id));
            std::optional<QString> name =
                item ? item->name : std::optional<QString>(QStringLiteral("???"));
            known = itemNames.insert(itemId, std::move(name));
        }
        request.itemName = *known;
    }
    PivotFetched fetched{pivotRecordsOf(std::move(requests.rows)), requests.cut};
    co_return fetched;
}

}  // namespace PivotFetches
