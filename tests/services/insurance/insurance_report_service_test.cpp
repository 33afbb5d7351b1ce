// The agency's report calls against the test application server: what each
// asks for, how a failure comes back, and the reading of a policy PDF.

#include "services/insurance/insurance_report_service.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"
#include "util/json_error.h"

namespace {

// One service call with the answer it gets and the request it must produce. A new call is covered
// by adding a row to the list below.
struct InsuranceReportRequestCase {
    const char* name;
    // Returns a task without a value, so calls with different result types fit in one table; a row
    // that cares about its result checks it inside the lambda.
    std::function<QCoro::Task<>(InsuranceReportService&)> call;
    const char* method;
    // Decoded and without the query, while target is the raw text: the row for id "a/b" has
    // "/insurance-policy/a/b/renewal" here and "a%2Fb" there.
    const char* path;  // as the script matches it
    Json answer;
    const char* target;  // as sent
};

// GoogleTest prints a parameter through this operator, so a failing row is reported by its name.
std::ostream& operator<<(std::ostream& out, const InsuranceReportRequestCase& c) {
    return out << c.name;
}

// WithParamInterface and not TestWithParam, because the fixture already brings in the GoogleTest
// base class and a second one would make it ambiguous.
class InsuranceReportRequests : public OfflineFixture,
                                public ::testing::WithParamInterface<InsuranceReportRequestCase> {
protected:
    // The business id and token that the test expects in the headers belong to the signed-in
    // session, so this has to come before a call.
    void SetUp() override { signIn(); }
    InsuranceReportService service;
};

TEST_P(InsuranceReportRequests, AskTheServerWithTheValuesInThePath) {
    const InsuranceReportRequestCase& c = GetParam();
    // The answer must be scripted before the call runs; afterwards lastRequest() gives what the
    // service really sent.
    server.script(c.method, c.path, ScriptedResponse::json(200, c.answer));
    runCoroutine(c.call(service));
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, c.method);
    EXPECT_EQ(sent.target, c.target);
    EXPECT_EQ(sent.header("businessId"), "b1");
    EXPECT_EQ(sent.header("Authorization"), "Bearer token-u1");
    // Wrapped in std::string because == on two char pointers would compare addresses. The new
    // status of a PUT travels in the query, so its body has to stay empty.
    if (std::string(c.method) == "PUT") {
        EXPECT_TRUE(sent.body.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, InsuranceReportRequests,
    ::testing::Values(
        InsuranceReportRequestCase{
            "summary",
            [](InsuranceReportService& s) -> QCoro::Task<> { co_await s.summary(); },
            "GET",
            "/insurance-report/summary",
            {{"activePolicies", 3}},
            "/insurance-report/summary"},
        InsuranceReportRequestCase{
            "cashflow", [](InsuranceReportService& s) -> QCoro::Task<> { co_await s.cashflow(30); },
            "GET", "/insurance-report/cashflow", Json::object(),
            "/insurance-report/cashflow?days=30"},
        InsuranceReportRequestCase{"profit_loss",
                                   [](InsuranceReportService& s) -> QCoro::Task<> {
                                       // Dates go out as year-month-day with padded zeros, so 1
                                       // January becomes 2024-01-01.
                                       co_await s.profitLoss(QDate(2024, 1, 1), QDate(2024, 3, 31));
                                   },
                                   "GET", "/insurance-report/profit-loss", Json::object(),
                                   "/insurance-report/profit-loss?from=2024-01-01&to=2024-03-31"},
        InsuranceReportRequestCase{
            "due_report",
            [](InsuranceReportService& s) -> QCoro::Task<> {
                // The target is compared as one string, so the order from, to, carryOver matters
                // as well as the values.
                co_await s.dueReport(QDate(2024, 6, 1), QDate(2024, 6, 30), true);
            },
            "GET", "/insurance-policy/due-report", Json::array(),
            "/insurance-policy/due-report?from=2024-06-01&to=2024-06-30&carryOver=true"},
        InsuranceReportRequestCase{"renewal",
                                   [](InsuranceReportService& s) -> QCoro::Task<> {
                                       const InsurancePolicy policy =
                                           co_await s.setRenewal("p1", "KESILDI");
                                       // An EXPECT works inside a coroutine; an ASSERT would not
                                       // compile here, as it leaves through a plain return.
                                       EXPECT_EQ(policy.renewalStatus(), u"KESILDI"_qs);
                                   },
                                   "PUT",
                                   "/insurance-policy/p1/renewal",
                                   {{"id", "p1"}, {"renewalStatus", "KESILDI"}},
                                   "/insurance-policy/p1/renewal?status=KESILDI"},
        // An id with a slash stays one segment.
        InsuranceReportRequestCase{"renewal_of_an_odd_id",
                                   [](InsuranceReportService& s) -> QCoro::Task<> {
                                       // The slash must be sent as %2F; left bare it would split
                                       // the id into two path segments. The answered policy is not
                                       // looked at in this row.
                                       co_await s.setRenewal("a/b", "KESILMEDI");
                                   },
                                   "PUT",
                                   "/insurance-policy/a/b/renewal",
                                   {{"id", "a/b"}},
                                   "/insurance-policy/a%2Fb/renewal?status=KESILMEDI"}));

// Base for the reading tests and, through inheritance, for the parse failures, which reuse its
// folder of files and its service.
class InsuranceReportServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    // Writes a file into the temporary folder and gives its full path. The QFile closes when the
    // function returns, so the content is flushed before the service opens it. The default content
    // has a non-ASCII letter, which lets a test notice bytes changed on the way.
    QString pdf(const char* name, QByteArray content = "%PDF-1.4 poliçe") {
        const QString path = files.filePath(QString::fromUtf8(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Deletes the folder and the files in it when the fixture is destroyed, so a test needs no
    // clean-up of its own.
    QTemporaryDir files;
    InsuranceReportService service;
};

// The rows leave out fields on purpose, to pin the defaults that stand in for them.
TEST_F(InsuranceReportServiceTest, ReadsTheDueReportAndRemindersInTheServersOrder) {
    server.script("GET", "/insurance-policy/due-report",
                  ScriptedResponse::json(200, Json::array({{{"policyId", "p2"}, {"daysLeft", 3.9}},
                                                           {{"policyId", "p1"}}})));
    server.script(
        "GET", "/insurance-reminders",
        ScriptedResponse::json(
            200, Json::array({{{"type", "DUE"}},
                              {{"severity", "WARNING"}, {"message", "Vade yaklaşıyor"}}})));
    const auto rows = runCoroutine(service.dueReport(QDate(2024, 6, 1), QDate(2024, 6, 30), false));
    ASSERT_EQ(rows.size(), 2u);
    // p2 stays ahead of p1 as it was sent; the service does not sort by id.
    EXPECT_EQ(rows[0].policyId, u"p2"_qs);
    // The fraction is cut off, not rounded: 3.9 days left reads as 3.
    EXPECT_EQ(rows[0].daysLeft, 3);
    // A row without a renewal status counts as BEKLIYOR.
    EXPECT_EQ(rows[1].renewalStatus, u"BEKLIYOR"_qs);
    // False is sent explicitly and not left out. This has to be read before reminders() runs, as
    // that call becomes the last request.
    EXPECT_EQ(server.lastRequest().queryParameter("carryOver"), "false");

    const auto reminders = runCoroutine(service.reminders());
    ASSERT_EQ(reminders.size(), 2u);
    // The first reminder carries just a type: its severity falls back to INFO and its message to
    // an empty string.
    EXPECT_EQ(reminders[0].severity, u"INFO"_qs);
    EXPECT_EQ(reminders[0].message, QString());
    EXPECT_EQ(reminders[1].severity, u"WARNING"_qs);
    EXPECT_EQ(reminders[1].message, u"Vade yaklaşıyor"_qs);
}

TEST_F(InsuranceReportServiceTest, FailsTheWholeReportForOneRowWithoutAPolicyId) {
    server.script(
        "GET", "/insurance-policy/due-report",
        ScriptedResponse::json(200, Json::array({{{"policyId", "p1"}}, {{"policyNo", "K-2"}}})));
    // The second row has a policy number but no policyId. The call throws and gives no partial
    // list, so the readable p1 is lost with it.
    EXPECT_THROW(runCoroutine(service.dueReport(QDate(2024, 6, 1), QDate(2024, 6, 30), true)),
                 JsonError);
}

// Two sources of the text to show: a 404 with an empty object gets the client's own sentence,
// while a 409 with a message passes the server's words on unchanged.
TEST_F(InsuranceReportServiceTest, RaisesTheServersRefusal) {
    server.script("GET", "/insurance-report/summary", ScriptedResponse::json(404, Json::object()));
    server.script("PUT", "/insurance-policy/p1/renewal",
                  ScriptedResponse::json(409, {{"message", "Poliçe kilitli."}}));
    try {
        runCoroutine(service.summary());
        // ADD_FAILURE does not leave the test, so the second call is still checked when the first
        // one fails to raise.
        ADD_FAILURE() << "no refusal";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.message(), u"İstenen kayıt bulunamadı."_qs);
    }
    try {
        runCoroutine(service.setRenewal("p1", "KESILDI"));
        ADD_FAILURE() << "no refusal";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.message(), u"Poliçe kilitli."_qs);
    }
}

TEST_F(InsuranceReportServiceTest, SendsThePdfUnderItsGivenNameAndGivesTheFieldsRead) {
    // The name on disk differs from the name given to the call, so the check on fileName can tell
    // which of the two was sent.
    const QString path = pdf("upload-7f3a.tmp");
    server.script("POST", "/insurance-policy/parse-file",
                  ScriptedResponse::json(200, {{"policyNo", "K-123"}, {"premium", 1250.5}}));
    const std::optional<Json> read = runCoroutine(service.parsePolicyPdf(path, "Kasko.pdf"));
    ASSERT_TRUE(read);
    EXPECT_EQ((*read)["policyNo"], "K-123");
    // A successful reading leaves no error behind; the caller can tell success by the optional and
    // by lastError() alike.
    EXPECT_EQ(service.lastError(), std::nullopt);
    const RecordedRequest sent = server.lastRequest();
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].fieldName, "file");
    EXPECT_EQ(sent.files[0].fileName, "Kasko.pdf");
    // The part is typed as plain bytes; the .pdf ending does not change that.
    EXPECT_EQ(sent.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(sent.files[0].content, QByteArray("%PDF-1.4 poliçe").toStdString());
}

// One way in which reading a PDF can fail, and the exact text lastError() must hold afterwards.
struct InsuranceParseFailureCase {
    const char* name;
    ScriptedResponse answer;
    // When set, the path points at a file that was never written, so the failure arises on the
    // client's side.
    bool missingFile;
    QString lastError;
};

std::ostream& operator<<(std::ostream& out, const InsuranceParseFailureCase& c) {
    return out << c.name;
}

class InsuranceParseFailures : public InsuranceReportServiceTest,
                               public ::testing::WithParamInterface<InsuranceParseFailureCase> {};

TEST_P(InsuranceParseFailures, GiveNoneWithTheReasonToShow) {
    const InsuranceParseFailureCase& c = GetParam();
    // A failure before must not linger into this call's outcome.
    server.script("POST", "/insurance-policy/parse-file",
                  ScriptedResponse::json(500, Json::object()), 1);
    // Uses up the single scripted 500, so that an error is already stored when the call under test
    // begins.
    runCoroutine(service.parsePolicyPdf(pdf("a.pdf"), "a.pdf"));
    // Without a stored error here, the last check could not show that the old reason was replaced.
    ASSERT_TRUE(service.lastError());

    // Twice: a closed upload is tried once more.
    server.script("POST", "/insurance-policy/parse-file", c.answer, 2);
    // Nothing creates yok.pdf. Its row scripts a 200, so the expected reason does not come from a
    // refusal by the server.
    const QString path = c.missingFile ? files.filePath("yok.pdf") : pdf("b.pdf");
    EXPECT_EQ(runCoroutine(service.parsePolicyPdf(path, "b.pdf")), std::nullopt);
    EXPECT_EQ(service.lastError(), c.lastError);
}

// A 422 shows the server's message if it has one and otherwise a fixed sentence for that status. A
// closed connection, a 200 whose body is an array and a missing file all end in the same "Sunucuya
// ulaşılamadı.", so the caller cannot tell these three apart by the text.
INSTANTIATE_TEST_SUITE_P(
    Answers, InsuranceParseFailures,
    ::testing::Values(
        InsuranceParseFailureCase{"refused_with_message",
                                  ScriptedResponse::json(422, {{"message", "PDF şifreli."}}), false,
                                  u"PDF şifreli."_qs},
        InsuranceParseFailureCase{"refused_without_message",
                                  ScriptedResponse::json(422, Json::object()), false,
                                  u"Veri doğrulama hatası. Lütfen alanları kontrol edin."_qs},
        InsuranceParseFailureCase{"no_connection", ScriptedResponse::closeConnection(), false,
                                  u"Sunucuya ulaşılamadı."_qs},
        InsuranceParseFailureCase{"answer_not_an_object",
                                  ScriptedResponse::json(200, Json::array()), false,
                                  u"Sunucuya ulaşılamadı."_qs},
        InsuranceParseFailureCase{"file_gone", ScriptedResponse::json(200, Json::object()), true,
                                  u"Sunucuya ulaşılamadı."_qs}));

}  // namespace
