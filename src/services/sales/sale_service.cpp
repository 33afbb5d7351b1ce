/*
 * Sales run on the base service, whose descriptor here leaves writes open to the offline journal.
 * Completing a sale and looking up a product go straight to the server instead.
 */
#include "services/sales/sale_service.h"

#include "services/sales/sales_offline_grid.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"

SaleService::SaleService()
    : EntityService({.path = QStringLiteral("/sale"),
                     .boxName = QStringLiteral("sales"),
                     .entityType = QStringLiteral("Sale"),
                     .offlineGrid = kSalesOfflineGrid,
                     .deletePlan = DeletePlanName::IdOnly}) {}

QCoro::Task<Sale> SaleService::complete(QString id) {
    QString action = QStringLiteral("complete");
    Sale completed = co_await postRecordAction(std::move(id), action);
    co_return completed;
}

QCoro::Task<std::optional<ScannedProduct>> SaleService::scan(QString code) {
    // The code may be typed by hand, so it is encoded: a space or "&" in it stays part of the one
    // query value.
    const QString path = ApiPath(descriptor().path + u"/scan")
                             .query(QStringLiteral("code"), code, ApiPath::QueryEncoding::Form)
                             .toString();
    const HResponse answer = co_await request("GET", path);
    // A 404 must be tested before the general status check, which would otherwise throw for a code
    // that simply matches no product.
    if (answer.statusCode == 404) {
        co_return std::nullopt;
    }
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    std::optional<ScannedProduct> product = ScannedProduct::fromJson(answer.json());
    co_return product;
}
