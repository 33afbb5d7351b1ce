#include "config/pivot_fetches.h"

#include <utility>

#include "models/personnel/leave_types.h"
#include "services/assets/asset_fault_service.h"
#include "services/core/auth_service.h"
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

constexpr int64_t kPivotPageSize = 1000;

FilterParam pivotFilter(const char* property, const char* type, Json value) {
    return {property, type, {std::move(value)}};
}

// Records of the business still in use, unsorted.
RequestGrid pivotActiveOf(const QString& businessId, int64_t pageSize) {
    return {.filters = std::vector<FilterParam>{pivotFilter("businessId", "equal",
                                                            businessId.toStdString()),
                                                FilterParam::notPassive()},
            .page = 0,
            .pageSize = pageSize,
            .sortField = std::nullopt,
            .sortOrder = std::nullopt};
}

RequestGrid pivotRangeQuery(std::vector<FilterParam> filters,
                            std::optional<std::string> sortField) {
    const std::optional<int> order = sortField ? std::optional<int>(-1) : std::nullopt;
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = kPivotPageSize,
            .sortField = std::move(sortField),
            .sortOrder = order};
}

// The business's records whose `dateField` lies in the range, newest first.
RequestGrid pivotBusinessRangeQuery(const char* dateField, const PivotDateRange& range,
                                    const QString& businessId) {
    return pivotRangeQuery(PivotFunctions::businessScopedRangeFilters(dateField, range, businessId),
                           dateField);
}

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

SelectedBusiness selectedBusiness() {
    const AuthService* session = Registry::global().tryFind<AuthService>();
    const std::optional<Business> business =
        session ? session->selectedBusiness.get() : std::nullopt;
    if (!business) {
        return {};
    }
    return {business->id.value_or(QString()), business->name};
}

QCoro::Task<std::vector<PivotRecord>> attendance(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();
    pivotLookupState().businessName = PivotFunctions::orDash(business.name);

    EmployeeService employeeService;
    RequestGrid employeeQuery = pivotActiveOf(business.id, kPivotPageSize);
    const std::vector<Employee> employees = co_await employeeService.grid(std::move(employeeQuery));
    QHash<QString, QString> names;
    for (const Employee& employee : employees) {
        if (employee.id) {
            names.insert(*employee.id,
                         PivotFunctions::employeeName(employee.firstName, employee.lastName));
        }
    }
    pivotLookupState().employeeNames = std::move(names);

    WorkScheduleService scheduleService;
    std::vector<FilterParam> leaveFilters =
        PivotFunctions::businessScopedRangeFilters("startDateTime", range, business.id);
    leaveFilters.push_back(pivotFilter("isLeave", "equal", true));
    RequestGrid leaveQuery = pivotRangeQuery(std::move(leaveFilters), std::nullopt);
    const std::vector<EmployeeWorkSchedule> leaves =
        co_await scheduleService.grid(std::move(leaveQuery));
    QHash<QString, QString> leaveTypes;
    for (const EmployeeWorkSchedule& leave : leaves) {
        if (leave.employeeId && leave.startDateTime) {
            leaveTypes.insert(
                *leave.employeeId + u'|' + PivotFunctions::dayKey(leave.startDateTime),
                leaveTypeLabel(leave.leaveType, QStringLiteral("—")));
        }
    }
    pivotLookupState().leaveTypeByEmployeeDay = std::move(leaveTypes);

    EmployeeReportService reportService;
    RequestGrid summaryQuery = pivotBusinessRangeQuery("reportDate", range, business.id);
    std::vector<DailyAttendanceSummary> summaries =
        co_await reportService.summaryGrid(std::move(summaryQuery));
    std::vector<PivotRecord> records = pivotRecordsOf(std::move(summaries));
    co_return records;
}

QCoro::Task<std::vector<PivotRecord>> finance(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();

    ExpenseCategoryService categoryService;
    RequestGrid categoryQuery = pivotActiveOf(business.id, kPivotPageSize);
    const std::vector<ExpenseCategory> categories =
        co_await categoryService.grid(std::move(categoryQuery));
    QHash<QString, QString> categoryNames;
    for (const ExpenseCategory& category : categories) {
        if (category.id) {
            categoryNames.insert(*category.id, PivotFunctions::orDash(category.name));
        }
    }
    pivotLookupState().expenseCategoryNames = std::move(categoryNames);

    BusinessRevenueTrackingService ledgerService;
    RequestGrid ledgerQuery = pivotBusinessRangeQuery("date", range, business.id);
    std::vector<BusinessRevenueTracking> entries =
        co_await ledgerService.grid(std::move(ledgerQuery));

    BusinessRevenueHourService hourService;
    RequestGrid hourQuery = pivotActiveOf(business.id, 1);
    const std::vector<BusinessRevenueHour> hours = co_await hourService.grid(std::move(hourQuery));
    if (!hours.empty()) {
        // Such businesses enter running totals: a day's last income holds the others.
        entries = keepLatestIncomePerDay(
            entries, [](const BusinessRevenueTracking& entry) { return entry.date; },
            [](const BusinessRevenueTracking& entry) {
                return PivotFunctions::isIncomeType(entry.type);
            });
    }
    std::vector<PivotRecord> records = pivotRecordsOf(std::move(entries));
    co_return records;
}

QCoro::Task<std::vector<PivotRecord>> assetFaults(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();
    AssetFaultService faultService;
    RequestGrid faultQuery = pivotBusinessRangeQuery("reportedDate", range, business.id);
    std::vector<AssetFault> faults = co_await faultService.grid(std::move(faultQuery));
    std::vector<PivotRecord> records = pivotRecordsOf(std::move(faults));
    co_return records;
}

QCoro::Task<std::vector<PivotRecord>> materialRequests(PivotDateRange range) {
    const SelectedBusiness business = selectedBusiness();

    InventoryRequestService requestService;
    RequestGrid requestQuery = pivotBusinessRangeQuery("requestDate", range, business.id);
    std::vector<InventoryRequest> requests = co_await requestService.grid(std::move(requestQuery));

    // One read per item, however many requests name it.
    InventoryItemService itemService;
    QHash<QString, std::optional<QString>> itemNames;
    for (InventoryRequest& request : requests) {
        const QString itemId = request.inventoryItemId.value_or(QString());
        if (itemId.isEmpty() || (request.itemName && !request.itemName->isEmpty())) {
            continue;
        }
        auto known = itemNames.constFind(itemId);
        if (known == itemNames.constEnd()) {
            QString id = itemId;
            const std::optional<InventoryItem> item = co_await itemService.getById(std::move(id));
            std::optional<QString> name =
                item ? item->name : std::optional<QString>(QStringLiteral("???"));
            known = itemNames.insert(itemId, std::move(name));
        }
        request.itemName = *known;
    }
    std::vector<PivotRecord> records = pivotRecordsOf(std::move(requests));
    co_return records;
}

}  // namespace PivotFetches
