/*
 * Keeps the ledger list, its filters and the duplicate groups of the selected business. The base
 * class loads the list: it asks listRequest() for the filters and passes the rows to arrangeRows()
 * before they are shown. New records are stamped with the session's business and corporation,
 * while the duplicate check runs beside the list under its own counter, so neither load outdates
 * the other.
 */
#include "controllers/finance/business_revenue_tracking_controller.h"

#include <algorithm>

#include "util/registry.h"
#include "util/session_context.h"

namespace {

FilterParam ledgerFilter(const char* property, const char* type, std::vector<Json> operands) {
    return {property, type, std::move(operands)};
}

Json ledgerText(const QString& text) {
    return Json(text.toStdString());
}

// Null when no session is registered; callers treat that like a session without a selected
// business.
const SessionContext* ledgerSession() {
    return Registry::global().tryFind<SessionContext>();
}

}  // namespace

BusinessRevenueTrackingController::BusinessRevenueTrackingController()
    : BusinessRevenueTrackingController(Registry::global().find<BusinessRevenueTrackingService>()) {
}

// m_ledger refers to the same service as the base, but by its concrete type, which the invoice,
// export and duplicate calls need.
BusinessRevenueTrackingController::BusinessRevenueTrackingController(
    BusinessRevenueTrackingService& service)
    : RecordController(service, QStringLiteral("Finans kayıtları yüklenirken bir sorun oluştu.")),
      m_ledger(service) {}

// Converts to local time before taking the day, so a UTC value lands on the user's calendar day:
// at UTC+3, 4 March 21:00 UTC is 5 March 00:00 local and gives 5 March 23:59:59.999.
DateTime BusinessRevenueTrackingController::endOfDay(const DateTime& lastDay) {
    const DateTime local = lastDay.toLocal();
    return DateTime::local(local.year(), local.month(), local.day(), 23, 59, 59, 999);
}

RequestGrid BusinessRevenueTrackingController::listRequest() const {
    std::vector<FilterParam> filters{FilterParam::notPassive()};
    const SessionContext* session = ledgerSession();
    if (const auto businessId = session ? session->selectedBusinessId() : std::nullopt) {
        filters.push_back(ledgerFilter("businessId", "equal", {ledgerText(*businessId)}));
    }
    if (const auto& type = typeFilter.get()) {
        filters.push_back(ledgerFilter("type", "equal", {ledgerText(*type)}));
    }
    if (const auto& category = categoryFilter.get()) {
        filters.push_back(ledgerFilter("expenseCategoryId", "equal", {ledgerText(*category)}));
    }
    if (!descriptionFilter.get().isEmpty()) {
        // The wildcards match the text anywhere in the description: "rent" is sent as "%rent%".
        filters.push_back(ledgerFilter("description", "like",
                                       {ledgerText(u'%' + descriptionFilter.get() + u'%')}));
    }
    if (const auto& range = dateRange.get()) {
        // Through the end of the last day, as the export and the duplicate
        // check (which send days) cover it.
        filters.push_back(ledgerFilter("date", "between",
                                       {ledgerText(range->start.toIso8601()),
                                        ledgerText(endOfDay(range->end).toIso8601())}));
    }
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = kPageSize,
            .sortField = "date",
            .sortOrder = -1};
}

void BusinessRevenueTrackingController::arrangeRows(
    std::vector<BusinessRevenueTracking>& rows) const {
    // By instant (a UTC and a local value may be the same moment); an absent
    // value sorts below every present one.
    const auto instant = [](const std::optional<DateTime>& value) {
        return value ? std::optional<int64_t>(value->microsecondsSinceEpoch()) : std::nullopt;
    };
    std::stable_sort(rows.begin(), rows.end(),
                     [&instant](const BusinessRevenueTracking& a, const BusinessRevenueTracking& b) {
                         const auto aDate = instant(a.date);
                         const auto bDate = instant(b.date);
                         // Two missing dates compare equal here, so such records are ordered by
                         // update time among themselves.
                         if (aDate != bDate) {
                             return aDate > bDate;
                         }
                         return instant(a.updateTime) > instant(b.updateTime);
                     });
}

void BusinessRevenueTrackingController::dropOwnState() {
    // A duplicate check still waiting for its answer now holds an old number and cannot refill the
    // groups cleared below.
    ++m_duplicateChecks;
    duplicateGroups.clear();
    // A category of another corporation would narrow the next list unseen.
    typeFilter.set(std::nullopt);
    categoryFilter.set(std::nullopt);
    descriptionFilter.set(QString());
    dateRange.set(std::nullopt);
}

void BusinessRevenueTrackingController::resetFilters(QWidget* context) {
    typeFilter.set(std::nullopt);
    categoryFilter.set(std::nullopt);
    descriptionFilter.set(QString());
    dateRange.set(std::nullopt);
    // Comes after the resets because the request is built from the filters as the load starts. The
    // dropped task needs no handler: load() catches its own failures.
    grid(context);
}

QCoro::Task<std::optional<BusinessRevenueTracking>> BusinessRevenueTrackingController::saveRecord(
    BusinessRevenueTracking record) {
    // Set here because this override posts directly and does not pass through the base's
    // saveRecord(), which would do it.
    record.passive = false;
    const SessionContext* session = ledgerSession();
    const auto businessId = session ? session->selectedBusinessId() : std::nullopt;
    if (!businessId) {
        // Thrown inside the coroutine, so it reaches the caller when the task is awaited.
        throw NoBusinessSelected();
    }
    // Overwrites whatever the caller put in the record. Both ids are read before the wait, so
    // switching business during the request does not change what is sent.
    record.businessId = businessId;
    record.corporationId = session->selectedCorporationId();
    std::optional<BusinessRevenueTracking> saved = co_await m_ledger.post(std::move(record));
    co_return saved;
}

QCoro::Task<std::optional<ReceiptOcrResult>> BusinessRevenueTrackingController::parsePdfInvoice(
    QString filePath, QString fileName) {
    std::optional<ReceiptOcrResult> found =
        co_await m_ledger.parsePdfInvoice(std::move(filePath), std::move(fileName));
    co_return found;
}

QCoro::Task<> BusinessRevenueTrackingController::requeueAi(QString id) {
    co_await m_ledger.requeueAi(std::move(id));
}

QCoro::Task<std::optional<DownloadedFile>> BusinessRevenueTrackingController::exportToExcel(
    DateTime start, DateTime end) {
    std::optional<DownloadedFile> workbook = co_await m_ledger.exportToExcel(start, end);
    co_return workbook;
}

QCoro::Task<bool> BusinessRevenueTrackingController::fetchPotentialDuplicates(DateTime start,
                                                                              DateTime end) {
    // Numbers the checks so that the last one started wins: if check 1 answers after check 2
    // began, its groups are dropped, yet its caller still learns whether its own query failed.
    const uint64_t check = ++m_duplicateChecks;
    PotentialDuplicates answer = co_await m_ledger.getPotentialDuplicates(start, end);
    if (check == m_duplicateChecks) {
        duplicateGroups.replaceAll(std::move(answer.groups));
    }
    // Only the groups were moved out above, so the failure flag is still valid to read.
    co_return !answer.failed;
}
