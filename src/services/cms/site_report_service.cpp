/*
 * Two reports about a site are fetched here, its visit figures and the result of a link check. The
 * check is started by one call and its report read by another, so starting it returns no findings.
 * Unexpected statuses become exceptions, and report bodies are parsed into typed records.
 */
#include "services/cms/site_report_service.h"

#include "util/http/api_exception.h"
#include "util/http/api_path.h"
#include "util/http/h_client.h"
#include "util/json_qt.h"
#include "util/registry.h"

namespace {

const QString kStatsPath = QStringLiteral("/cms-client-stats");
const QString kLinkCheckPath = QStringLiteral("/cms-client-link-check");

}  // namespace

SiteReportService::SiteReportService()
    : SiteReportService(Registry::global().find<SessionContext>()) {}

// The session is held by reference and must live longer than this object and its running calls.
SiteReportService::SiteReportService(SessionContext& session) : m_session(session) {}

QCoro::Task<SiteStats> SiteReportService::stats(QString siteId, int days) {
    // Site "42" over 30 days asks for "/cms-client-stats/42?days=30".
    const QString path = ApiPath(kStatsPath)
                             .segment(siteId)
                             .query(QStringLiteral("days"), QString::number(days))
                             .toString();
    HClient client(m_session);
    const HResponse answer = co_await client.get(path);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return SiteStats::fromJson(JsonQt::parse(answer.body));
}

QCoro::Task<SiteReportService::ScanStart> SiteReportService::startLinkCheck(QString siteId) {
    const QString path = ApiPath(kLinkCheckPath).segment(siteId).toString();
    HClient client(m_session);
    const HResponse answer = co_await client.post(path);
    // Only 202 means started; a 409 is an ordinary result, not an error, so a second start needs
    // no exception handling. Another status, 200 included, throws.
    if (answer.statusCode == 202) {
        co_return ScanStart::Started;
    }
    if (answer.statusCode == 409) {
        co_return ScanStart::AlreadyRunning;
    }
    throw apiExceptionFromResponse(answer);
}

QCoro::Task<LinkCheckReport> SiteReportService::linkReport(QString siteId) {
    // This is the same address the start call posts to; only the method tells reading from
    // starting.
    const QString path = ApiPath(kLinkCheckPath).segment(siteId).toString();
    HClient client(m_session);
    const HResponse answer = co_await client.get(path);
    if (answer.statusCode != 200) {
        throw apiExceptionFromResponse(answer);
    }
    co_return LinkCheckReport::fromJson(JsonQt::parse(answer.body));
}
