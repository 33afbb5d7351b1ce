/*
 * Answers requests by passing each one down a chain of route handlers until one of them returns an
 * answer, then copies that answer's status, location and content into the HTTP response. The
 * handlers work on one shared set of in-memory collections, which tests fill with seed() or
 * seedAll() and read back with records(). A request gets here only after the base class has logged
 * it and found no script for it. The plain record routes come last, behind the special ones.
 */
#include "peers/test_app_server.h"

#include <httplib.h>

#include <stdexcept>

#include "peers/attendance_qr_routes.h"
#include "peers/audit_routes.h"
#include "peers/project_routes.h"
#include "peers/attendance_report_routes.h"
#include "peers/cms_reader_routes.h"
#include "peers/cms_routes.h"
#include "peers/corporation_screens_route.h"
#include "peers/daily_digest_routes.h"
#include "peers/file_reading_routes.h"
#include "peers/finance_routes.h"
#include "peers/insight_routes.h"
#include "peers/insurance_money_routes.h"
#include "peers/pdks_device_routes.h"
#include "peers/personnel_routes.h"
#include "peers/report_routes.h"
#include "peers/rest_routes.h"
#include "peers/sales_routes.h"
#include "peers/work_schedule_routes.h"

TestAppServer::TestAppServer(const std::string& host, int port) : ScriptedHttpServer(host, port) {
    // The collections and route objects are complete by now; connections made since the base class
    // bound the port have waited in the backlog.
    start();
}

TestAppServer::~TestAppServer() {
    // Has to happen in this body: the members that answer() uses are destroyed right after it, and
    // by the time the base destructor runs there is no answer() left to call.
    stop();
}

void TestAppServer::seed(const std::string& collectionPath, std::vector<Json> records) {
    m_collections.seed(collectionPath, std::move(records));
}

// Each entry is checked just before it is seeded, so a bad one throws after the earlier ones have
// taken effect: with "/corporation" followed by "business", the first is replaced and the second
// throws.
void TestAppServer::seedAll(const Json& collections) {
    if (!collections.is_object()) {
        throw std::invalid_argument("seed: expected an object of collection paths");
    }
    for (const auto& [path, records] : collections.items()) {
        // The test for an empty path must precede front(), which is undefined on an empty string.
        if (!records.is_array() || path.empty() || path.front() != '/') {
            throw std::invalid_argument("seed: \"" + path + "\" must be a path holding a list");
        }
        seed(path, std::vector<Json>(records.begin(), records.end()));
    }
}

std::vector<Json> TestAppServer::records(const std::string& collectionPath) const {
    return m_collections.all(collectionPath);
}

void TestAppServer::answer(const RecordedRequest& request, const std::vector<std::string>& segments,
                           httplib::Response& response) {
    std::optional<RestAnswer> special = m_actuator.answer(request.method, segments);
    if (special) {
        // A status check sends many requests at once from clients that live
        // for one check: closing each connection frees its worker at once.
        response.set_header("Connection", "close");
    } else {
        // Asked only when the actuator routes had no answer; an answer from them also skips all
        // the steps below.
        special = m_admin.answer(request, segments);
    }
    // From here on the first handler with an answer wins, so the order decides when two of them
    // know the same path. A new special route belongs before answerRest.
    if (!special) {
        special = m_media.answer(request, segments);
    }
    if (!special) {
        special = m_downloads.answer(request, segments);
    }
    if (!special) {
        special = answerCorporationScreens(m_collections, request.method, segments, request.body);
    }
    if (!special) {
        special = answerPersonnel(m_collections, request, segments);
    }
    if (!special) {
        special = answerPdksDevices(m_collections, request, segments);
    }
    if (!special) {
        special = answerAttendanceQr(m_collections, request, segments);
    }
    if (!special) {
        special = answerAttendanceReport(m_collections, request, segments);
    }
    if (!special) {
        special = answerWorkSchedule(m_collections, request, segments);
    }
    if (!special) {
        special = answerCms(m_collections, request, segments);
    }
    if (!special) {
        special = answerCmsReader(m_collections, request, segments);
    }
    if (!special) {
        special = answerFinance(m_collections, request, segments);
    }
    if (!special) {
        special = answerInsights(m_collections, request, segments);
    }
    if (!special) {
        special = answerAudits(m_collections, request, segments);
    }
    if (!special) {
        special = answerProjects(m_collections, request, segments);
    }
    if (!special) {
        special = answerDailyDigest(m_collections, request, segments);
    }
    if (!special) {
        special = m_insuranceDue.answer(request, segments);
    }
    if (!special) {
        special = answerInsuranceMoney(m_collections, request, segments);
    }
    if (!special) {
        special = answerReportQueries(m_collections, request.method, segments);
    }
    if (!special) {
        special = answerSales(m_collections, request, segments);
    }
    if (!special) {
        special = answerFileReading(m_collections, request, segments);
    }
    // The end of the chain: the code below reads `special` without a test, so this call has to
    // give an answer for whatever arrives.
    if (!special) {
        special = answerRest(m_collections, request.method, segments, request.body);
    }
    response.status = special->status;
    if (!special->location.empty()) {
        response.set_header("Location", special->location);
    }
    // Handlers may leave the content type empty, which means JSON.
    response.set_content(special->body, special->contentType.empty() ? std::string("application/json")
                                                                     : special->contentType);
}
