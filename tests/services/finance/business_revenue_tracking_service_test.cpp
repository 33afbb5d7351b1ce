// The ledger service against the test server with real boxes: the family's
// writes as the ledger uses them, and its own four calls.

#include "services/finance/business_revenue_tracking_service.h"

#include <gtest/gtest.h>

#include <QFile>

#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "services/core/delivery_answer.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"

namespace {

// Exercises the ledger by scripting an answer for a route, running one service coroutine to its
// end and then looking at three places: the request the server recorded, the business's box of
// records and the sync journal. Writes touch all three, while export, requeue, invoice parsing and
// the duplicate check are judged by their result and request. The parameterized suites derive from
// this fixture, so they share its signed-in state, fixed clock and service. A script must be set
// before the call it answers, and stopping the server stands for being offline.
class LedgerService : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("business_revenue_trackings"); }
    QString journal() const { return businessBox("sync_journal"); }

    // A file the test writes, to be sent as an invoice.
    QString invoiceFile(const QByteArray& content) {
        // The name is fixed, so a second call in one test overwrites the first file. The QFile
        // closes when the function returns, so the content is on disk before the caller passes the
        // path on.
        const QString path = folder.filePath(u"fatura.pdf"_qs);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // Members are built in this order and destroyed in reverse, so the clock exists before the
    // ScopedClock that takes it and outlives it.
    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    BusinessRevenueTrackingService ledger;
};

TEST_F(LedgerService, ACreateAnsweredAfterTheDeadlineIsJournaledThenReconciled) {
    // The scripted answer is held back past this short deadline, so the post has to finish without
    // it.
    ScopedTimeouts quick(Timeouts{.entityWrite = kShortDeadline});
    server.script("POST", "/business-revenue-tracking",
                  late(ScriptedResponse::json(
                      200, {{"id", "srv-1"}, {"type", "Gider"}, {"amount", "42.50"},
                            {"passive", false}})));
    BusinessRevenueTracking record = BusinessRevenueTracking::create();
    record.type = u"Gider"_qs;
    record.amount = 42.5;
    const auto saved = runCoroutine(ledger.post(record));
    ASSERT_TRUE(saved && saved->id);
    // With no answer in time the caller gets its record back under the id made locally, not srv-1.
    EXPECT_EQ(saved->id, record.id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "BusinessRevenueTracking");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->data()["amount"], 42.5);
    EXPECT_TRUE(stored(box(), *record.id));

    // Releasing the held answer settles the write: the CREATE leaves the journal, and the record
    // boxed under the local id is replaced by the one named srv-1, so the box holds one entry and
    // not two.
    answerLate();
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"srv-1"});
    // The server's text amount is boxed as the record writes it: a number.
    EXPECT_EQ((*stored(box(), "srv-1"))["amount"], 42.5);
}

// POST and PUT share the bare collection path, and only DELETE carries the id in its path. Nothing
// is scripted here, so the test server keeps the posted record itself and the later steps change
// and remove that same record.
TEST_F(LedgerService, WritesGoToTheLedgersPathsWithoutAnIdInThePut) {
    BusinessRevenueTracking record = BusinessRevenueTracking::create();
    record.description = u"kira"_qs;
    const auto created = runCoroutine(ledger.post(record));
    ASSERT_TRUE(created);
    EXPECT_EQ(server.lastRequest().path, "/business-revenue-tracking");
    EXPECT_EQ(server.lastRequest().header("businessId"), "b1");

    record.description = u"kira (mart)"_qs;
    runCoroutine(ledger.put(record));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().path, "/business-revenue-tracking");
    EXPECT_EQ(server.records("/business-revenue-tracking")[0]["description"], "kira (mart)");

    runCoroutine(ledger.deleteById(*record.id));
    EXPECT_EQ(server.lastRequest().method, "DELETE");
    EXPECT_EQ(server.lastRequest().path, "/business-revenue-tracking/" + record.id->toStdString());
    EXPECT_TRUE(server.records("/business-revenue-tracking").empty());
    // The delete must clear the local box as well as the server, or the record would still show up
    // locally.
    EXPECT_TRUE(storedIds(box()).empty());
}

TEST_F(LedgerService, ExportSendsTheCalendarDaysAndGivesTheBytesUnchanged) {
    // The explicit length of 10 is needed because the bytes contain a zero; built from the literal
    // alone, the string would end after four bytes and the test would miss a truncation.
    const std::string workbook("PK\x03\x04\x00\xffxlsx", 10);
    server.script("GET", "/business-revenue-tracking/export-excel",
                  ScriptedResponse::text(200, workbook, "application/octet-stream"));
    // The start is 23:59 and the end is midnight, yet both go out as plain dates: the time of day
    // is dropped, not rounded, so 7 March stays 2024-03-07.
    const auto file = runCoroutine(ledger.exportToExcel(DateTime::local(2024, 3, 7, 23, 59),
                                                        DateTime::local(2024, 3, 31)));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->readAll().toStdString(), workbook);
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.method, "GET");
    EXPECT_EQ(sent.target,
              "/business-revenue-tracking/export-excel?startDate=2024-03-07&endDate=2024-03-31");
}

TEST_F(LedgerService, ADayIsTheCalendarDayOfTheValueAsHeld) {
    // 22:30 UTC on the 6th is the 7th here; held as UTC it stays the 6th.
    EXPECT_EQ(BusinessRevenueTrackingService::dayText(DateTime::utc(2024, 3, 6, 22, 30)),
              "2024-03-06");
    // The same instant turned to local time moves to the next day, so the caller's choice of UTC
    // or local decides which date is sent.
    EXPECT_EQ(BusinessRevenueTrackingService::dayText(DateTime::utc(2024, 3, 6, 22, 30).toLocal()),
              "2024-03-07");
    // Month and day are padded to two digits, but a year below 1000 is not padded to four.
    EXPECT_EQ(BusinessRevenueTrackingService::dayText(DateTime::local(987, 1, 2)), "987-01-02");
}

// Three outcomes are kept apart: an error status and an unreachable server both give an empty
// result, while a 200 whose content is an HTML page raises ForeignAnswer.
TEST_F(LedgerService, ExportGivesNothingForAnotherStatusOrNoServer) {
    server.script("GET", "/business-revenue-tracking/export-excel",
                  ScriptedResponse::json(500, {{"message", "x"}}));
    const DateTime day = DateTime::local(2024, 3, 7);
    EXPECT_FALSE(runCoroutine(ledger.exportToExcel(day, day)));
    // A page that is no workbook is told as what it is.
    server.script("GET", "/business-revenue-tracking/export-excel",
                  ScriptedResponse::text(200, "<html>Oturum açın</html>", "text/html"));
    EXPECT_THROW(runCoroutine(ledger.exportToExcel(day, day)), ForeignAnswer);
    server.stop();
    EXPECT_FALSE(runCoroutine(ledger.exportToExcel(day, day)));
}

TEST_F(LedgerService, RequeueCompletesOnAcceptanceAndRaisesARefusal) {
    // The script names the path with a plain space, while the recorded target below shows the
    // encoded form, r%201.
    server.script("POST", "/business-revenue-tracking/r 1/ai-requeue",
                  ScriptedResponse::json(202, {}));
    EXPECT_NO_THROW(runCoroutine(ledger.requeueAi(u"r 1"_qs)));
    const RecordedRequest sent = server.lastRequest();
    EXPECT_EQ(sent.target, "/business-revenue-tracking/r%201/ai-requeue");
    EXPECT_TRUE(sent.body.empty());

    server.script("POST", "/business-revenue-tracking/r1/ai-requeue",
                  ScriptedResponse::json(409, {{"message", "X"}}));
    try {
        runCoroutine(ledger.requeueAi(u"r1"_qs));
        // Reached only if no exception came; without it a silently accepted 409 would let the test
        // pass.
        FAIL() << "a refusal must raise";
    } catch (const ApiException& refused) {
        EXPECT_EQ(refused.statusCode(), 409);
        EXPECT_EQ(refused.message(), "X");
    }
    // An id can't name another path, and nothing is journaled.
    EXPECT_THROW(runCoroutine(ledger.requeueAi(u".."_qs)), std::invalid_argument);
    EXPECT_TRUE(commands(journal()).empty());
    server.stop();
    // Unlike the export, a requeue without a server raises, so the caller learns that it was not
    // accepted.
    EXPECT_THROW(runCoroutine(ledger.requeueAi(u"r1"_qs)), NetworkException);
}

TEST_F(LedgerService, TheInvoiceFileGoesAsTheMultipartFieldFile) {
    server.script("POST", "/business-revenue-tracking/parse-invoice-file",
                  ScriptedResponse::json(200, {{"vendorName", "ABC"}, {"amount", "x"}}));
    const QString path = invoiceFile("%PDF-1.4 fatura");
    // The quote and line break in the name would end the quoted file name and begin a new header
    // line if sent raw. They are expected percent-encoded, as %22%0D%0A.
    const auto found = runCoroutine(ledger.parsePdfInvoice(path, u"mart\"\r\nX: y.pdf"_qs));
    ASSERT_TRUE(found);
    // The amount "x" is no number, so it is left empty while the vendor name is still kept.
    EXPECT_EQ(*found, ReceiptOcrResult(u"ABC"_qs, std::nullopt, std::nullopt));
    const RecordedRequest sent = server.lastRequest();
    ASSERT_EQ(sent.files.size(), 1u);
    EXPECT_EQ(sent.files[0].fieldName, "file");
    EXPECT_EQ(sent.files[0].fileName, "mart%22%0D%0AX: y.pdf");
    EXPECT_EQ(sent.files[0].contentType, "application/octet-stream");
    EXPECT_EQ(sent.files[0].content, "%PDF-1.4 fatura");
}

// One way the parse can fail; the name becomes the suffix of the generated test's name, so it must
// be unique and hold no spaces or punctuation.
struct InvoiceParseFailure {
    const char* name;
    ScriptedResponse answer;
};

class LedgerInvoiceParse : public LedgerService,
                           public ::testing::WithParamInterface<InvoiceParseFailure> {};

TEST_P(LedgerInvoiceParse, GivesNothingOnFailure) {
    server.script("POST", "/business-revenue-tracking/parse-invoice-file", GetParam().answer);
    EXPECT_EQ(runCoroutine(ledger.parsePdfInvoice(invoiceFile("%PDF"), u"f.pdf"_qs)),
              std::nullopt);
}

// The cases cover an error status even with a usable body, JSON of the wrong shape, text that
// isn't JSON, a field of the wrong type and a dropped connection. A vendor name of 7 voids the
// whole result, unlike an unreadable amount.
INSTANTIATE_TEST_SUITE_P(
    Answers, LedgerInvoiceParse,
    ::testing::Values(
        InvoiceParseFailure{"ServerError", ScriptedResponse::json(500, {{"vendorName", "ABC"}})},
        InvoiceParseFailure{"NotAnObject", ScriptedResponse::json(200, Json::array({1}))},
        InvoiceParseFailure{"NotJson", ScriptedResponse::text(200, "<html>")},
        InvoiceParseFailure{"VendorNotText", ScriptedResponse::json(200, {{"vendorName", 7}})},
        InvoiceParseFailure{"NoAnswer", ScriptedResponse::closeConnection()}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(LedgerService, AMissingInvoiceFileGivesNothingAndSendsNothing) {
    EXPECT_EQ(runCoroutine(ledger.parsePdfInvoice(folder.filePath(u"yok.pdf"_qs), u"yok.pdf"_qs)),
              std::nullopt);
    // The empty result alone could also come from a failed request, so the test checks that none
    // was made.
    EXPECT_TRUE(server.requestsTo("POST", "/business-revenue-tracking/parse-invoice-file").empty());
}

TEST_F(LedgerService, DuplicateGroupsComeInTheServersOrder) {
    server.script("GET", "/business-revenue-tracking/potential-duplicates",
                  ScriptedResponse::json(200, Json::parse(R"([
                      {"vendorName": "ABC", "amount": 12},
                      {"amount": 5.5, "entries": [{"id": "r1"}, {"id": "r2", "amount": "5.50"}]}
                  ])")));
    const PotentialDuplicates answer = runCoroutine(ledger.getPotentialDuplicates(
        DateTime::local(2024, 3, 1), DateTime::local(2024, 3, 31, 18)));
    EXPECT_FALSE(answer.failed);
    ASSERT_EQ(answer.groups.size(), 2u);
    EXPECT_EQ(answer.groups[0].vendorName, u"ABC"_qs);
    EXPECT_EQ(answer.groups[0].amount, 12.0);
    EXPECT_TRUE(answer.groups[0].entries.empty());
    ASSERT_EQ(answer.groups[1].entries.size(), 2u);
    // An entry's amount may arrive as text: "5.50" is read as 5.5. A group's own amount is
    // stricter, as the MalformedGroup case below shows.
    EXPECT_EQ(answer.groups[1].entries[1].amount, 5.5);
    EXPECT_EQ(server.lastRequest().target,
              "/business-revenue-tracking/potential-duplicates?startDate=2024-03-01&"
              "endDate=2024-03-31");
}

struct DuplicateCheckCase {
    const char* name;
    // Optional so that one table can hold both scripted answers and the case where the server is
    // stopped.
    std::optional<ScriptedResponse> answer;  // nothing: no server
    bool failed;
};

class LedgerDuplicateCheck : public LedgerService,
                             public ::testing::WithParamInterface<DuplicateCheckCase> {};

// Groups are empty in every case, so the failed flag is the only thing that separates a clean
// month from a check that didn't work.
TEST_P(LedgerDuplicateCheck, TellsAFailureApartFromNoDuplicates) {
    if (GetParam().answer) {
        server.script("GET", "/business-revenue-tracking/potential-duplicates",
                      *GetParam().answer);
    } else {
        server.stop();
    }
    const DateTime day = DateTime::local(2024, 3, 7);
    const PotentialDuplicates answer = runCoroutine(ledger.getPotentialDuplicates(day, day));
    EXPECT_TRUE(answer.groups.empty());
    EXPECT_EQ(answer.failed, GetParam().failed);
}

// In MalformedGroup the first group is readable and the second has the text "1" as its amount. The
// first is dropped too, so a partial list is never shown as complete.
INSTANTIATE_TEST_SUITE_P(
    Answers, LedgerDuplicateCheck,
    ::testing::Values(
        DuplicateCheckCase{"EmptyList", ScriptedResponse::json(200, Json::array()), false},
        DuplicateCheckCase{"ServerError", ScriptedResponse::json(500, Json::array()), true},
        DuplicateCheckCase{"NotAList", ScriptedResponse::json(200, Json::object()), true},
        DuplicateCheckCase{"MalformedGroup",
                           ScriptedResponse::json(200, Json::parse(R"([{"amount": 1},
                                                                       {"amount": "1"}])")),
                           true},
        DuplicateCheckCase{"NoServer", std::nullopt, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
