#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

#include "controllers/core/record_controller.h"
#include "models/finance/business_revenue_tracking.h"
#include "models/finance/duplicate_expense_group.h"
#include "models/finance/receipt_ocr_result.h"
#include "services/finance/business_revenue_tracking_service.h"
#include "util/date_time.h"
#include "util/observable.h"

// A new ledger record needs the business it belongs to.
class NoBusinessSelected : public std::runtime_error {
public:
    NoBusinessSelected() : std::runtime_error("Önce bir işletme seçmelisiniz.") {}
};

// The period the ledger list is narrowed to: picked days, both as local
// midnights; the list includes the whole last day.
struct LedgerDateRange {
    DateTime start;
    DateTime end;
    bool operator==(const LedgerDateRange& other) const = default;
};

// The state of the ledger page: the first page of the selected business's
// records under the filters, newest first, and the duplicate check's groups;
// all of it, filters too, the selected business's.
class BusinessRevenueTrackingController : public RecordController<BusinessRevenueTracking> {
public:
    // Looks the service up in the registry.
    BusinessRevenueTrackingController();
    explicit BusinessRevenueTrackingController(BusinessRevenueTrackingService& service);

    static constexpr int64_t kPageSize = 20;

    RxList<DuplicateExpenseGroup> duplicateGroups;
    Rx<std::optional<QString>> typeFilter;
    Rx<std::optional<QString>> categoryFilter;
    Rx<QString> descriptionFilter;
    Rx<std::optional<LedgerDateRange>> dateRange;

    // Clears the four filters and starts a load without waiting for it.
    void resetFilters(QWidget* context);

    // Live, in the selected business and corporation; NoBusinessSelected
    // (nothing sent) without a business.
    QCoro::Task<std::optional<BusinessRevenueTracking>> saveRecord(
        BusinessRevenueTracking record) override;

    QCoro::Task<std::optional<ReceiptOcrResult>> parsePdfInvoice(QString filePath,
                                                                 QString fileName);
    QCoro::Task<> requeueAi(QString id);
    // The workbook, or none; ForeignAnswer passes on.
    QCoro::Task<std::optional<DownloadedFile>> exportToExcel(DateTime start, DateTime end);
    // Replaces the groups with the check's answer (none when it failed);
    // false when the query failed, so a failure is not told as "no duplicates".
    QCoro::Task<bool> fetchPotentialDuplicates(DateTime start, DateTime end);

    // The list's last instant for a range ending on `lastDay`: 23:59:59.999
    // local of that day.
    static DateTime endOfDay(const DateTime& lastDay);

protected:
    RequestGrid listRequest() const override;
    // By date, then by update time, newest first; records without them last.
    void arrangeRows(std::vector<BusinessRevenueTracking>& rows) const override;
    void dropOwnState() override;

private:
    BusinessRevenueTrackingService& m_ledger;
    uint64_t m_duplicateChecks = 0;
};
