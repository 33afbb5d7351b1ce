/*
 * Three audit services bind their server path and box name to the shared audit base, then add
 * calls that go through the base's request function and never touch the box. The two list calls
 * share one decoder, so they agree on what counts as a valid answer, while the copy call checks
 * its own status because it also accepts 201.
 */
#include "services/audits/audit_services.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"

namespace {

// Decoding is all or nothing: a row that fromJson refuses by throwing ends the whole call, so a
// caller never gets a shortened list. An empty array is a valid answer and gives an empty vector.
template <typename Row>
std::vector<Row> auditRows(const HResponse& answer) {
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    const Json body = answer.json();
    // Without this check an object would be walked value by value, as if its fields were rows.
    if (!body.is_array()) {
        throw std::runtime_error("expected a list");
    }
    std::vector<Row> rows;
    rows.reserve(body.size());
    for (const Json& row : body) {
        rows.push_back(Row::fromJson(row));
    }
    return rows;
}

}  // namespace

AuditCategoryService::AuditCategoryService()
    : AuditEntityService(QStringLiteral("/audit-category"), QStringLiteral("audit_categories")) {}

QCoro::Task<AuditCategoryCopyResult> AuditCategoryService::copyCategory(
    AuditCategoryCopyRequest request) {
    QByteArray method("POST");
    QString path = QStringLiteral("/audit-category/copy-category");
    std::optional<Json> body = request.toJson();
    const HResponse answer = co_await this->request(method, path, body);
    if (answer.statusCode != 200 && answer.statusCode != 201) {
        throw apiExceptionFromResponse(answer);
    }
    co_return AuditCategoryCopyResult::fromJson(answer.json());
}

AuditCheckItemService::AuditCheckItemService()
    : AuditEntityService(QStringLiteral("/audit-check-item"), QStringLiteral("audit_check_items")) {}

QCoro::Task<std::vector<AuditCheckItemDue>> AuditCheckItemService::due(
    std::optional<QString> employeeId) {
    ApiPath path(QStringLiteral("/audit-check-item/due"));
    // Without an employee the parameter is left out altogether, which asks for the whole business;
    // a present but empty id is still sent as a parameter.
    if (employeeId) {
        path.query(QStringLiteral("employeeId"), *employeeId, ApiPath::QueryEncoding::Form);
    }
    QByteArray method("GET");
    QString target = path.toString();
    std::optional<Json> noBody;
    const HResponse answer = co_await request(method, target, noBody);
    co_return auditRows<AuditCheckItemDue>(answer);
}

AuditCheckEntryService::AuditCheckEntryService()
    : AuditEntityService(QStringLiteral("/audit-check-entry"),
                         QStringLiteral("audit_check_entries")) {}

QCoro::Task<std::vector<AuditCheckEntryMine>> AuditCheckEntryService::mine() {
    QByteArray method("GET");
    QString path = QStringLiteral("/audit-check-entry/mine");
    std::optional<Json> noBody;
    const HResponse answer = co_await request(method, path, noBody);
    co_return auditRows<AuditCheckEntryMine>(answer);
}
