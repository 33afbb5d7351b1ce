// What the server reports about a site: its visitor statistics and the scan of
// its links. Online only; a status other than the one each call expects throws
// the answer's ApiException, a connection failure or an answer of the wrong
// shape reaches the caller as it is.
#pragma once

#include <QCoroTask>
#include <QString>

#include "models/cms/link_check_report.h"
#include "models/cms/site_stats.h"
#include "util/session_context.h"

class SiteReportService {
public:
    enum class ScanStart { Started, AlreadyRunning };

    // The session registered as SessionContext.
    SiteReportService();
    explicit SiteReportService(SessionContext& session);

    // The statistics of the last `days` days (200).
    QCoro::Task<SiteStats> stats(QString siteId, int days);
    // Starts a scan of the site's links: 202 started, 409 one runs already.
    QCoro::Task<ScanStart> startLinkCheck(QString siteId);
    // The report of the site's last or running scan (200).
    QCoro::Task<LinkCheckReport> linkReport(QString siteId);

private:
    SessionContext& m_session;
};
