/*
 * Fetches insurance reports and reminders, sets a policy's renewal status and uploads a policy PDF
 * for parsing. Most methods build an encoded path, send one request and let failures reach the
 * caller as exceptions. The PDF upload differs: it returns nothing on failure and leaves the
 * reason in m_lastError.
 */
#include "services/insurance/insurance_report_service.h"

#include <exception>

#include "models/insurance/insurance_values.h"
#include "services/core/fetch_rows.h"
#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/http/outgoing_request.h"
#include "util/json_error.h"
#include "util/registry.h"
#include "util/session_context.h"

namespace {

// The status is checked before the body is read, so a refusal surfaces as the server's own error
// and not as a parsing one.
Json insuranceReportObject(const HResponse& answer) {
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    // Parsing is told not to throw; malformed text gives a discarded value, which is not an object
    // and so ends in the same JsonError as an array would.
    Json body = Json::parse(answer.body.constData(), answer.body.constData() + answer.body.size(),
                            nullptr, false);
    if (!body.is_object()) {
        throw JsonError("insurance report: the answer is not an object");
    }
    return body;
}

// The GET counterpart of insuranceReportObject: fetchJson supplies the parsed body, and only its
// shape is left to check.
QCoro::Task<Json> insuranceReportGetObject(QString path) {
    Json body = co_await fetchJson(std::move(path));
    if (!body.is_object()) {
        throw JsonError("insurance report: the answer is not an object");
    }
    co_return body;
}

// A date that can't be formatted becomes an empty parameter value; the parameter itself is still
// sent.
QString insuranceReportDay(const QDate& day) {
    return formatInsuranceDate(day).value_or(QString());
}

QString insuranceReportFlag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

QCoro::Task<Json> InsuranceReportService::summary() {
    Json answer = co_await insuranceReportGetObject(QStringLiteral("/insurance-report/summary"));
    co_return answer;
}

// For example, 30 days asks for "/insurance-report/cashflow?days=30".
QCoro::Task<Json> InsuranceReportService::cashflow(int days) {
    const QString path = ApiPath(QStringLiteral("/insurance-report/cashflow"))
                             .query(QStringLiteral("days"), QString::number(days))
                             .toString();
    Json answer = co_await insuranceReportGetObject(path);
    co_return answer;
}

QCoro::Task<Json> InsuranceReportService::profitLoss(QDate from, QDate to) {
    const QString path = ApiPath(QStringLiteral("/insurance-report/profit-loss"))
                             .query(QStringLiteral("from"), insuranceReportDay(from))
                             .query(QStringLiteral("to"), insuranceReportDay(to))
                             .toString();
    Json answer = co_await insuranceReportGetObject(path);
    co_return answer;
}

// Unlike the reports above, this answer is read as a list of typed rows, so it goes through
// fetchRows and not the object check.
QCoro::Task<std::vector<InsuranceDueRow>> InsuranceReportService::dueReport(QDate from, QDate to,
                                                                            bool carryOver) {
    const QString path = ApiPath(QStringLiteral("/insurance-policy/due-report"))
                             .query(QStringLiteral("from"), insuranceReportDay(from))
                             .query(QStringLiteral("to"), insuranceReportDay(to))
                             .query(QStringLiteral("carryOver"), insuranceReportFlag(carryOver))
                             .toString();
    std::vector<InsuranceDueRow> rows = co_await fetchRows<InsuranceDueRow>(path);
    co_return rows;
}

QCoro::Task<std::vector<ReminderItem>> InsuranceReportService::reminders() {
    std::vector<ReminderItem> rows =
        co_await fetchRows<ReminderItem>(QStringLiteral("/insurance-reminders"));
    co_return rows;
}

QCoro::Task<InsurancePolicy> InsuranceReportService::setRenewal(QString policyId, QString status) {
    // The id and status are encoded: an id with "/", "?" or "#" must not change the request.
    const QString path = ApiPath(QStringLiteral("/insurance-policy"))
                             .segment(policyId)
                             .segment(QStringLiteral("renewal"))
                             .query(QStringLiteral("status"), status)
                             .toString();
    HClient client(Registry::global().find<SessionContext>());
    const HResponse answer = co_await client.put(path);
    // The returned policy is read from the server's answer; any status but 200 throws before it is
    // decoded.
    co_return InsurancePolicy::fromJson(insuranceReportObject(answer));
}

QCoro::Task<std::optional<Json>> InsuranceReportService::parsePolicyPdf(QString filePath,
                                                                        QString fileName) {
    // Cleared at the start so that a message from an earlier upload can't be taken for this one's.
    m_lastError.reset();
    // Declared outside the try block because the refusal after it still needs the answer.
    std::optional<HResponse> answer;
    try {
        HClient client(Registry::global().find<SessionContext>());
        MultipartForm parts{MultipartPart::fromFile(filePath, fileName)};
        answer = co_await client.postMultipart(QStringLiteral("/insurance-policy/parse-file"),
                                               std::move(parts));
        if (answer->statusCode == 200) {
            co_return insuranceReportObject(*answer);
        }
    } catch (const std::exception&) {
        // An exception while preparing or sending the upload gets this fixed message, and its own
        // text is dropped.
        m_lastError = kUnreachable;
        co_return std::nullopt;
    }
    // Only a status other than 200 gets here, so the message comes from the server's refusal.
    m_lastError = apiExceptionFromResponse(*answer).message();
    co_return std::nullopt;
}
