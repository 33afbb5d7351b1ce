#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <vector>

#include "models/finance/business_revenue_tracking.h"
#include "models/finance/duplicate_expense_group.h"
#include "models/finance/receipt_ocr_result.h"
#include "services/core/entity_service.h"
#include "util/date_time.h"
#include "util/http/downloaded_file.h"

// The answer of the duplicate check: the server's groups in its order, or
// none when the query failed, which `failed` tells apart from "no duplicates".
struct PotentialDuplicates {
    std::vector<DuplicateExpenseGroup> groups;
    bool failed = false;
};

// The income and expense ledger of the selected business, with the server's
// invoice-file parser, AI re-review, Excel export and duplicate check.
class BusinessRevenueTrackingService : public EntityService<BusinessRevenueTracking> {
public:
    BusinessRevenueTrackingService();

    // What the server read from the invoice file at `filePath` (sent as the
    // part "file" named `fileName`); nothing on any failure or other status.
    QCoro::Task<std::optional<ReceiptOcrResult>> parsePdfInvoice(QString filePath,
                                                                 QString fileName);
    // Asks the server to run the AI review of the record again; ApiException
    // for a status other than 200 and 202, failures raised as they come.
    QCoro::Task<> requeueAi(QString id);
    // The workbook of the days from `start` to `end` (calendar days as held),
    // its bytes unchanged in a temporary file; nothing on any failure or other
    // status, but ForeignAnswer for a 200 that is no workbook (a proxy's page).
    QCoro::Task<std::optional<DownloadedFile>> exportToExcel(DateTime start, DateTime end);
    // The groups the server considers possible duplicates in those days.
    QCoro::Task<PotentialDuplicates> getPotentialDuplicates(DateTime start, DateTime end);

    // "2024-03-07": the calendar day of the value as held (local or UTC).
    static QString dayText(const DateTime& value);

private:
    QString rangePath(const char* operation, const DateTime& start, const DateTime& end) const;
};
