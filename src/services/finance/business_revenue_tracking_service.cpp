/*
 * Adds four server calls to the ledger's entity service, each built on the path in its descriptor.
 * They report failure in different ways: the invoice parser and the export give an empty optional,
 * the duplicate check sets a flag, and requeueAi throws. The two calls about a span of days share
 * rangePath for their query.
 */
#include "services/finance/business_revenue_tracking_service.h"

#include "services/core/document_download.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/registry.h"
#include "util/session_context.h"

BusinessRevenueTrackingService::BusinessRevenueTrackingService()
    : EntityService({.path = QStringLiteral("/business-revenue-tracking"),
                     .boxName = QStringLiteral("business_revenue_trackings"),
                     .scope = BoxScope::Business,
                     .entityType = QStringLiteral("BusinessRevenueTracking")}) {}

QString BusinessRevenueTrackingService::dayText(const DateTime& value) {
    return value.dayText();
}

// Both ends go out as calendar days such as 2024-03-07, so a time of day in `start` or `end`
// doesn't reach the server. For "export-excel" the path begins with
// /business-revenue-tracking/export-excel.
QString BusinessRevenueTrackingService::rangePath(const char* operation, const DateTime& start,
                                                  const DateTime& end) const {
    return ApiPath(descriptor().path + u'/' + QLatin1String(operation))
        .query(QStringLiteral("startDate"), dayText(start))
        .query(QStringLiteral("endDate"), dayText(end))
        .toString();
}

QCoro::Task<std::optional<ReceiptOcrResult>> BusinessRevenueTrackingService::parsePdfInvoice(
    QString filePath, QString fileName) {
    try {
        MultipartForm form;
        form.push_back(MultipartPart::fromFile(std::move(filePath), std::move(fileName)));
        HClient client(Registry::global().find<SessionContext>());
        const HResponse answer =
            co_await client.postMultipart(descriptor().path + u"/parse-invoice-file",
                                          std::move(form));
        if (answer.statusCode != 200) {
            co_return std::nullopt;
        }
        const Json body = answer.json();
        // A 200 can still carry a list or a bare null; only an object is handed to fromJson.
        if (!body.is_object()) {
            co_return std::nullopt;
        }
        co_return ReceiptOcrResult::fromJson(body);
    } catch (const std::exception&) {
        // The form then treats it as nothing found.
    }
    co_return std::nullopt;
}

QCoro::Task<> BusinessRevenueTrackingService::requeueAi(QString id) {
    const QString path = ApiPath(descriptor().path).segment(id).toString() + u"/ai-requeue";
    const HResponse answer = co_await request("POST", path);
    // 202 means that the server accepted the request but may not have finished the work, so it
    // counts as success too.
    if (answer.statusCode != 200 && answer.statusCode != 202) {
        throw apiExceptionFromResponse(answer);
    }
}

QCoro::Task<std::optional<DownloadedFile>> BusinessRevenueTrackingService::exportToExcel(
    DateTime start, DateTime end) {
    QString path = rangePath("export-excel", start, end);
    try {
        DownloadedFile workbook =
            co_await downloadDocument(std::move(path), DeliveryAnswer::Expect::OfficeDocument);
        co_return workbook;
    } catch (const ForeignAnswer&) {
        // Handlers are tried in order, so this one has to stand before the general one, which
        // would turn the error into an empty result.
        throw;  // told as what it is, not as a failed export
    } catch (const std::exception&) {
        // Nothing to save.
    }
    co_return std::nullopt;
}

QCoro::Task<PotentialDuplicates> BusinessRevenueTrackingService::getPotentialDuplicates(
    DateTime start, DateTime end) {
    PotentialDuplicates result;
    try {
        const HResponse answer =
            co_await request("GET", rangePath("potential-duplicates", start, end));
        if (answer.statusCode == 200) {
            const Json body = answer.json();
            // An empty list also returns from inside this branch, with `failed` still false: that
            // is the answer for "no duplicates".
            if (body.is_array()) {
                for (const Json& group : body) {
                    result.groups.push_back(DuplicateExpenseGroup::fromJson(group));
                }
                co_return result;
            }
        }
    } catch (const std::exception&) {
        // Told below as a failed query.
    }
    // Reading can stop at a later group after earlier ones were added. They are dropped, so a
    // failed result never holds part of a list.
    result.groups.clear();
    result.failed = true;
    co_return result;
}
