/*
 * Runs the insurance CRUD service's coroutines and compares what the server was asked, what the
 * caller gets back and what ends up in the local box of a business. Typically a test fills the box
 * or the server first, runs a call to its end, then reads the recorded requests and the box. Grid
 * reads go page by page: a complete answer updates the box, a server error, an unreadable answer
 * or an unreachable server is answered from the box, and a 401 or 403 empties it and is raised.
 * Writes go to the server directly: a confirmed one updates the box, a failed one is raised, and
 * neither leaves a journal command.
 */
#include "services/insurance/insurance_crud_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/insurance_test_record.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/http/network_exception.h"
#include "util/timeouts.h"

namespace {

using InsuranceTestRecords = InsuranceCrudService<InsuranceTestRecord>;

// The defaults give a record that insuranceQuery() matches: business b1 and not passive. Tests
// change one of the two to put a record outside that query, as "other" does with b2 and "archived"
// with passive true.
Json insuranceEntry(const std::string& id, const std::string& name, const char* businessId = "b1",
           bool passive = false) {
    return Json{{"id", id}, {"businessId", businessId}, {"passive", passive}, {"name", name}};
}

// The value goes into a list of one, the shape the request body shows as "filterValue":[false]. A
// nullptr becomes a JSON null in that list, not an empty list.
FilterParam insuranceEqual(const char* property, Json value) {
    return {property, "equal", {std::move(value)}};
}

// The list query of the selected business, as the controllers send it.
RequestGrid insuranceQuery(std::optional<int64_t> pageSize = 500,
                          std::vector<FilterParam> more = {}) {
    // The order of these two filters counts: the page request is compared with a literal whose
    // filters array has passive before businessId, and extra filters follow them.
    std::vector<FilterParam> filters{insuranceEqual("passive", false), insuranceEqual("businessId", "b1")};
    filters.insert(filters.end(), more.begin(), more.end());
    return {.filters = std::move(filters),
            .page = 0,
            .pageSize = pageSize,
            .sortField = "name",
            .sortOrder = 1};
}

std::vector<std::string> insuranceIds(const std::vector<InsuranceTestRecord>& records) {
    std::vector<std::string> ids;
    for (const auto& record : records) {
        // A record without an id shows up as "?", so it fails the comparison of ids instead of
        // dropping out of the list.
        ids.push_back(record.id.value_or("?").toStdString());
    }
    return ids;
}

class InsuranceCrudServiceTest : public OfflineFixture {
protected:
    // Every test starts with a session. Tests that need it incomplete reset businessId or username
    // themselves afterwards.
    void SetUp() override { signIn(); }

    // Without a second argument this is the box of the selected business, b1; the box of another
    // business is named explicitly, as with "b2" in the refusal test.
    QString box() const { return businessBox("insurance_policies"); }

    // The page numbers of the grid requests so far, in order.
    std::vector<int64_t> pagesAsked() const {
        // The numbers come from the request bodies, so this shows what was really sent, including
        // a last page that came back empty.
        std::vector<int64_t> pages;
        for (const auto& request : server.requestsTo("POST", "/insurance-policy/grid")) {
            pages.push_back(request.json()["page"].get<int64_t>());
        }
        return pages;
    }

    // `count` records of b1 named so that the server's order is theirs.
    static std::vector<Json> entries(int count) {
        std::vector<Json> records;
        for (int i = 0; i < count; ++i) {
            // Starting at 10000 keeps every number five digits wide, so sorting by name as text
            // gives the numeric order. Counting from 0 would put "10" before "2" and break the
            // order check.
            const std::string number = std::to_string(10000 + i);
            records.push_back(insuranceEntry("r" + number, "Kayıt " + number));
        }
        return records;
    }

    // The first argument appears in the request paths, such as "/insurance-policy/grid", and the
    // second is the box that box() reads. If either changes here, the paths and box name used in
    // the tests must change with it.
    InsuranceTestRecords service{"insurance-policy", "insurance_policies"};
};

// One paging run: how many records the server holds, the page size of the query (none leaves the
// choice to the service) and the page numbers it must ask for, in order.
struct InsurancePagingCase {
    int records;
    std::optional<int64_t> pageSize;
    std::vector<int64_t> pages;
};

class InsuranceCrudPaging : public InsuranceCrudServiceTest,
                            public ::testing::WithParamInterface<InsurancePagingCase> {};

TEST_P(InsuranceCrudPaging, ReadsPagesUntilAShortOneAndKeepsTheServersOrder) {
    const InsurancePagingCase& c = GetParam();
    std::vector<Json> seeded = entries(c.records);
    // Seeding in reverse means the expected order can come only from sorting by name, not from the
    // order of insertion.
    std::reverse(seeded.begin(), seeded.end());  // the server sorts them by name
    server.seed("/insurance-policy", seeded);

    const auto answer = runCoroutine(service.gridAnswer(insuranceQuery(c.pageSize)));
    EXPECT_TRUE(answer.fromServer);
    EXPECT_EQ(pagesAsked(), c.pages);
    // This has to be fatal, since the loop below takes its bounds from the answer and a short
    // answer would otherwise pass it.
    ASSERT_EQ(answer.records.size(), static_cast<size_t>(c.records));
    for (size_t i = 0; i < answer.records.size(); ++i) {
        ASSERT_EQ(answer.records[i].name(), QStringLiteral("Kayıt %1").arg(10000 + i));
    }
    // The records of all pages reach the box, not just those of the last one.
    EXPECT_EQ(storedIds(box()).size(), static_cast<size_t>(c.records));
    // A query without a page size must go out with 500, which is what the 499 record case relies
    // on.
    EXPECT_EQ(server.lastRequest().json()["pageSize"], c.pageSize.value_or(500));
}

// Reading stops at the first page with fewer records than the page size. 1200 records at 500 come
// as 500, 500 and 200, so pages 0 to 2. Exactly 500 fill page 0, so an empty page 1 is needed to
// learn that the list has ended. 7 at 3 come as 3, 3 and 1. With no records, page 0 is still asked
// once.
INSTANTIATE_TEST_SUITE_P(Grid, InsuranceCrudPaging,
                         ::testing::Values(InsurancePagingCase{1200, 500, {0, 1, 2}},
                                           InsurancePagingCase{500, 500, {0, 1}},
                                           InsurancePagingCase{499, std::nullopt, {0}},
                                           InsurancePagingCase{0, 500, {0}},
                                           InsurancePagingCase{7, 3, {0, 1, 2}}));

TEST_F(InsuranceCrudServiceTest, EachPageAsksTheQueryWithItsNumber) {
    // Three records at page size 2 make page 0 full and page 1 short, which gives exactly two
    // requests.
    server.seed("/insurance-policy", entries(3));
    RequestGrid query = insuranceQuery(2);
    query.page = 7;  // a page of its own is not asked for
    runCoroutine(service.grid(query));
    const auto requests = server.requestsTo("POST", "/insurance-policy/grid");
    ASSERT_EQ(requests.size(), 2u);
    // Apart from the page number, the second request must repeat the whole query: filters, page
    // size and sorting.
    EXPECT_EQ(requests[1].json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":1,"pageSize":2,"sortField":"name","sortOrder":1})"));
    EXPECT_EQ(requests[1].header("businessId"), "b1");
}

TEST_F(InsuranceCrudServiceTest, AFailedLaterPageAnswersFromTheBoxAlone) {
    putStored(box(), {insuranceEntry("old", "Eski")});
    std::vector<Json> firstPage = entries(2);
    // Two records fill the page of size 2, so the service has to ask for page 1, which then fails.
    // The two already read must show up neither in the answer nor in the box: a partial list could
    // pass for the full one and remove "old".
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(200, Json(firstPage)));
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(500, {}));

    const auto answer = runCoroutine(service.gridAnswer(insuranceQuery(2)));
    EXPECT_FALSE(answer.fromServer);
    EXPECT_EQ(insuranceIds(answer.records), std::vector<std::string>{"old"});
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"old"});
}

TEST_F(InsuranceCrudServiceTest, AnAnswerThatIsNoListOfRecordsAnswersFromTheBox) {
    putStored(box(), {insuranceEntry("old", "Eski")});
    // Three ways for a 200 to be unusable: an object in place of the list, a record whose name is
    // a number, and a list element that is no object. Each counts as a failed read, so the box
    // stays as it was for the next round.
    for (const char* body : {R"({"content": []})", R"([{"id": "x", "name": 5}])", R"([1])"}) {
        server.script("POST", "/insurance-policy/grid",
                      ScriptedResponse::text(200, body, "application/json"));
        EXPECT_EQ(insuranceIds(runCoroutine(service.grid(insuranceQuery()))),
                  std::vector<std::string>{"old"})
            << body;
    }
}

TEST_F(InsuranceCrudServiceTest, TheServersAnswerReplacesTheQuerysCachedRecords) {
    // Only "gone" and "kept" match the query. "gone" is missing from the answer and is removed,
    // and "kept" gets the new name. "other" belongs to b2 and "archived" is passive, so their
    // absence from the answer says nothing about them and they stay.
    putStored(box(), {insuranceEntry("gone", "Silinmiş"), insuranceEntry("other", "Başka", "b2"),
                      insuranceEntry("kept", "Eski ad"), insuranceEntry("archived", "Arşiv", "b1", true)});
    server.seed("/insurance-policy", {insuranceEntry("kept", "Yeni ad"), insuranceEntry("fresh", "Yeni")});

    runCoroutine(service.grid(insuranceQuery()));
    EXPECT_EQ(storedIds(box()), (std::vector<std::string>{"archived", "fresh", "kept", "other"}));
    EXPECT_EQ((*stored(box(), "kept"))["name"], "Yeni ad");
}

TEST_F(InsuranceCrudServiceTest, AQueryWithOtherFiltersDeletesNothingItDidNotSee) {
    putStored(box(), {insuranceEntry("p1", "Kasko"), insuranceEntry("p2", "Trafik")});
    server.seed("/insurance-policy", {insuranceEntry("p1", "Kasko 2024"), insuranceEntry("p2", "Trafik")});

    // The extra text filter narrows the answer to p1. Records found this way still refresh the
    // box, but a missing one is no proof of deletion.
    const auto found = runCoroutine(
        service.grid(insuranceQuery(500, {FilterParam{"name", "like", {"Kasko"}}})));
    EXPECT_EQ(insuranceIds(found), std::vector<std::string>{"p1"});
    // Trafik was left out by the text filter, not deleted on the server.
    EXPECT_EQ(storedIds(box()), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ((*stored(box(), "p1"))["name"], "Kasko 2024");
}

// One refusal: the status, the body sent with it and the message the caller must see. The message
// is UTF-8 text.
struct InsuranceRefusalCase {
    int status;
    Json body;
    const char* message;
};

class InsuranceCrudRefusal : public InsuranceCrudServiceTest,
                             public ::testing::WithParamInterface<InsuranceRefusalCase> {};

// Unlike a 500, which falls back to the box, a refusal must not show cached records to a user who
// has lost access. The box is emptied and the error raised instead.
TEST_P(InsuranceCrudRefusal, EmptiesTheBoxAndRaisesTheRefusal) {
    putStored(box(), {insuranceEntry("p1", "Kasko"), insuranceEntry("p2", "Trafik")});
    putStored(businessBox("insurance_policies", "b2"), {insuranceEntry("q1", "Başka", "b2")});
    server.script("POST", "/insurance-policy/grid",
                  ScriptedResponse::json(GetParam().status, GetParam().body));
    try {
        runCoroutine(service.grid(insuranceQuery()));
        FAIL() << "no exception";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), GetParam().status);
        EXPECT_EQ(error.message(), QString::fromUtf8(GetParam().message));
    }
    EXPECT_TRUE(storedIds(box()).empty());
    // Only the box of the refused business is emptied; the one of b2 keeps its record.
    EXPECT_EQ(storedIds(businessBox("insurance_policies", "b2")).size(), 1u);

    // With the server gone the box has to answer, and it gives an empty list without an error.
    // This shows that the refusal leaves nothing behind for later offline reads.
    server.stop();
    EXPECT_TRUE(runCoroutine(service.grid(insuranceQuery())).empty());
}

// The 401 has an empty body, so its text comes from the client side, while the 403 passes on the
// server's own message.
INSTANTIATE_TEST_SUITE_P(
    Grid, InsuranceCrudRefusal,
    ::testing::Values(InsuranceRefusalCase{401, Json::object(),
                                  "Oturum süresi doldu. Lütfen tekrar giriş yapın."},
                      InsuranceRefusalCase{403, Json{{"message", "Bu işletmede yetkiniz yok"}},
                                  "Bu işletmede yetkiniz yok"}));

TEST_F(InsuranceCrudServiceTest, OfflineTheBoxAnswersItsEqualFiltersInKeyOrderUnpaged) {
    // Names and ids run in opposite orders here: sorted by name the result would be c, b, a, but
    // by key it is a, b, c. "d" is passive and "e" belongs to b2, so the equal filters leave both
    // out.
    putStored(box(), {insuranceEntry("c", "Alfa"), insuranceEntry("a", "Gama"), insuranceEntry("b", "Beta"),
                      insuranceEntry("d", "Pasif", "b1", true), insuranceEntry("e", "Başka", "b2")});
    server.stop();

    // Offline, the "like" filter, the equal filter without values and the page size of 1 have no
    // effect. Applying the first would leave only "c", and applying the last would leave one
    // record.
    const RequestGrid query =
        insuranceQuery(1, {FilterParam{"name", "like", {"Alfa"}}, FilterParam{"id", "equal", {}}});
    const auto answer = runCoroutine(service.gridAnswer(query));
    EXPECT_FALSE(answer.fromServer);
    EXPECT_EQ(insuranceIds(answer.records), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(InsuranceCrudServiceTest, AnAbsentFieldMatchesAnEqualityToNull) {
    // "n1" has nothing but an id, so its name is absent, not null.
    putStored(box(), {Json{{"id", "n1"}}, insuranceEntry("n2", "Adlı")});
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(502, {}));
    RequestGrid query = insuranceQuery();
    // This replaces the usual filters. With them in place "n1" would have to match passive and
    // businessId too, fields it does not have.
    query.filters = std::vector<FilterParam>{insuranceEqual("name", nullptr)};
    EXPECT_EQ(insuranceIds(runCoroutine(service.grid(query))), std::vector<std::string>{"n1"});
}

TEST_F(InsuranceCrudServiceTest, WithoutAnOpenBoxTheCacheAnswerIsTheBoxStoresError) {
    // The box belongs to the selected business, so without a business there is none to fall back
    // on, and the error must surface instead of looking like an empty list.
    session.businessId.reset();
    server.stop();
    EXPECT_ANY_THROW(runCoroutine(service.grid(insuranceQuery())));
}

TEST_F(InsuranceCrudServiceTest, ASavedRecordIsTheServersAndGoesIntoTheBox) {
    // With a deadline of zero, a write that obeyed it would give up before the held answer is
    // released below.
    ScopedTimeouts quick(Timeouts{.entityWrite = std::chrono::milliseconds(0)});
    server.script("POST", "/insurance-policy",
                  late(ScriptedResponse::json(200, insuranceEntry("srv-1", "Kasko (sunucu)"))));
    InsuranceTestRecord record;
    record.setName(u"Kasko"_qs);
    // A QCoro task starts running when it is called, so the request goes out here and can be held
    // by the server before the task is awaited.
    auto saving = service.post(record);
    // The short write deadline of the journaling members does not apply.
    ASSERT_TRUE(waitUntil([this] { return server.heldCount() == 1; }));
    server.releaseHeld();
    const auto saved = runCoroutine(std::move(saving));
    ASSERT_TRUE(saved);
    // The record was sent without an id and as plain "Kasko". Both the id and the name must come
    // from the server's answer, in the returned record and in the box.
    EXPECT_EQ(saved->id, u"srv-1"_qs);
    EXPECT_EQ(saved->name(), u"Kasko (sunucu)"_qs);
    EXPECT_EQ((*stored(box(), "srv-1"))["name"], "Kasko (sunucu)");

    server.script("PUT", "/insurance-policy",
                  ScriptedResponse::json(200, insuranceEntry("srv-1", "Kasko 2 (sunucu)")));
    record.id = u"srv-1"_qs;
    // The record still has the name "Kasko", so "Kasko 2 (sunucu)" can only come from the answer
    // to the update.
    EXPECT_EQ(runCoroutine(service.put(record))->name(), u"Kasko 2 (sunucu)"_qs);
    EXPECT_EQ((*stored(box(), "srv-1"))["name"], "Kasko 2 (sunucu)");
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

// Picks the HTTP method, the path and the service call of a failure case together.
enum class InsuranceWrite { Post, Put, Delete };

struct InsuranceWriteFailure {
    const char* name;
    InsuranceWrite write;
    std::optional<int> status;  // none: the server can't be reached
};

class InsuranceCrudWriteFailures : public InsuranceCrudServiceTest,
                                   public ::testing::WithParamInterface<InsuranceWriteFailure> {};

// A failed write is not queued for later: the caller gets the exception, the journal stays empty
// and p1 keeps its name. A status is raised as ApiException with the server's message, an
// unreachable server as NetworkException.
TEST_P(InsuranceCrudWriteFailures, ReachTheCallerAndChangeNothing) {
    const InsuranceWriteFailure& row = GetParam();
    putStored(box(), {insuranceEntry("p1", "Kasko")});
    const char* method = row.write == InsuranceWrite::Post  ? "POST"
                         : row.write == InsuranceWrite::Put ? "PUT"
                                                            : "DELETE";
    const char* path = row.write == InsuranceWrite::Delete ? "/insurance-policy/p1"
                                                           : "/insurance-policy";
    if (row.status) {
        server.script(method, path, ScriptedResponse::json(*row.status, {{"message", "Reddedildi"}}));
    } else {
        server.stop();
    }
    InsuranceTestRecord record;
    record.setName(u"Yeni"_qs);
    // Only an update sends an existing id. A create leaves it out because the server assigns it.
    if (row.write == InsuranceWrite::Put) {
        record.id = u"p1"_qs;
    }
    // Gives the three calls one return type, so that the checks below need no branches. The
    // captures live in the lambda object and not in the coroutine, so the lambda must outlive the
    // task; it is therefore a named variable and not called in place.
    const auto write = [&]() -> QCoro::Task<> {
        if (row.write == InsuranceWrite::Post) {
            co_await service.post(record);
        } else if (row.write == InsuranceWrite::Put) {
            co_await service.put(record);
        } else {
            co_await service.deleteById(u"p1"_qs);
        }
    };
    if (row.status) {
        try {
            runCoroutine(write());
            FAIL() << "no exception";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.statusCode(), *row.status);
            EXPECT_EQ(error.message(), u"Reddedildi"_qs);
        }
    } else {
        EXPECT_THROW(runCoroutine(write()), NetworkException);
    }
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"p1"});
    EXPECT_EQ((*stored(box(), "p1"))["name"], "Kasko");
}

// A create accepts 200 alone, so even a 201 is raised as an ApiException. In the name generator
// the outer param is GoogleTest's wrapper and the inner one the row. Row names must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Writes, InsuranceCrudWriteFailures,
    ::testing::Values(InsuranceWriteFailure{"PostOffline", InsuranceWrite::Post, std::nullopt},
                      InsuranceWriteFailure{"PostRefused", InsuranceWrite::Post, 409},
                      InsuranceWriteFailure{"PostCreatedIsNotOk", InsuranceWrite::Post, 201},
                      InsuranceWriteFailure{"PutOffline", InsuranceWrite::Put, std::nullopt},
                      InsuranceWriteFailure{"PutServerError", InsuranceWrite::Put, 500},
                      InsuranceWriteFailure{"DeleteOffline", InsuranceWrite::Delete, std::nullopt},
                      InsuranceWriteFailure{"DeleteMissing", InsuranceWrite::Delete, 404}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(InsuranceCrudServiceTest, PutStampsTheMomentAndTheUserAlsoWhenItFails) {
    // The clock stands still until it is advanced, so the stamp computed here equals the one the
    // service sends. It is declared before the ScopedClock that uses it and is therefore destroyed
    // after it.
    ManualClock clock(1'710'495'005'000'000);
    ScopedClock useClock(clock);
    const std::string stamp = DateTime::now().toIso8601().toStdString();
    InsuranceTestRecord record = InsuranceTestRecord::fromJson(
        Json{{"id", "p1"}, {"updatedBy", "ali"}, {"updateTime", "2020-01-01T00:00:00.000"}});

    server.script("PUT", "/insurance-policy", ScriptedResponse::json(500, {}));
    EXPECT_THROW(runCoroutine(service.put(record)), ApiException);
    const Json refused = server.lastRequest().json();
    // The session's user replaces the updatedBy the record came with, and the current moment
    // replaces its 2020 time, even though the server refuses the update.
    EXPECT_EQ(refused["updatedBy"], "ayse");
    EXPECT_EQ(refused["updateTime"], stamp);

    // Moving the clock makes the second stamp differ from the first, so a stamp kept from the
    // failed attempt would be noticed.
    clock.advance(300'000'000);
    session.username.reset();
    server.script("PUT", "/insurance-policy", ScriptedResponse::json(200, insuranceEntry("p1", "Kasko")));
    runCoroutine(service.put(record));
    const Json sent = server.lastRequest().json();
    // Without a username the field is left out altogether. Keeping the old value would credit the
    // change to the wrong user.
    EXPECT_FALSE(sent.contains("updatedBy"));
    EXPECT_EQ(sent["updateTime"], DateTime::now().toIso8601().toStdString());
}

struct InsuranceCreateAnswer {
    const char* name;
    ScriptedResponse answer;
};

class InsuranceCrudUnconfirmedCreates
    : public InsuranceCrudServiceTest,
      public ::testing::WithParamInterface<InsuranceCreateAnswer> {};

// The server names a new record: an answer without its id leaves nothing the
// user could edit or delete, so it is raised and nothing is boxed.
TEST_P(InsuranceCrudUnconfirmedCreates, RaiseAndBoxNothing) {
    putStored(box(), {insuranceEntry("p1", "Kasko")});
    server.script("POST", "/insurance-policy", GetParam().answer);
    InsuranceTestRecord record;
    record.setName(u"Yeni"_qs);
    try {
        runCoroutine(service.post(record));
        // Reached only if post() returns normally, which would mean an unusable answer was taken
        // for a created record.
        FAIL() << "no exception";
    } catch (const UnconfirmedCreate& error) {
        EXPECT_EQ(error.statusCode(), 200);
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"p1"});
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

// All answers have status 200, so only the body decides. An empty id counts as none, and a list is
// not accepted even though the record inside it has the id "p2".
INSTANTIATE_TEST_SUITE_P(
    Writes, InsuranceCrudUnconfirmedCreates,
    ::testing::Values(
        InsuranceCreateAnswer{"EmptyBody", ScriptedResponse::text(200, "", "application/json")},
        InsuranceCreateAnswer{"EmptyUntypedBody", ScriptedResponse::text(200, "", "")},
        InsuranceCreateAnswer{"Null", ScriptedResponse::json(200, nullptr)},
        InsuranceCreateAnswer{"ObjectWithoutId",
                              ScriptedResponse::json(200, Json{{"name", "Yeni"}})},
        InsuranceCreateAnswer{"EmptyId", ScriptedResponse::json(200, insuranceEntry("", "Yeni"))},
        InsuranceCreateAnswer{"List", ScriptedResponse::json(200, Json::array({insuranceEntry(
                                                                  "p2", "Yeni")}))}),
    [](const auto& param) { return std::string(param.param.name); });

// An update differs from a create here: the id is already known, so an empty 200 is a success and
// the sent record stands in for the missing answer. The password goes to the server but must be
// removed before the record is returned or stored.
TEST_F(InsuranceCrudServiceTest, AnUpdateAnsweredWithoutARecordKeepsWhatWasSentButItsPassword) {
    putStored(box(), {insuranceEntry("p1", "Kasko")});
    server.script("PUT", "/insurance-policy", ScriptedResponse::text(200, "", "application/json"));
    InsuranceTestRecord record = InsuranceTestRecord::fromJson(insuranceEntry("p1", "Kasko 2"));
    record.setText("password", u"s3cret"_qs);

    const auto saved = runCoroutine(service.put(record));
    EXPECT_EQ(server.lastRequest().json()["password"], "s3cret");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->id, u"p1"_qs);
    EXPECT_EQ(saved->name(), u"Kasko 2"_qs);
    EXPECT_EQ(saved->text("password"), std::nullopt);
    EXPECT_EQ((*stored(box(), "p1"))["name"], "Kasko 2");
    EXPECT_FALSE(stored(box(), "p1")->contains("password"));
}

struct InsuranceDeleteAnswer {
    const char* name;
    ScriptedResponse answer;
};

class InsuranceCrudDeletes : public InsuranceCrudServiceTest,
                             public ::testing::WithParamInterface<InsuranceDeleteAnswer> {};

// The status alone decides about a delete: 200 with a record, 204 and 202 without a body all
// remove the record from the box, and only that one.
TEST_P(InsuranceCrudDeletes, AnySuccessTakesTheRecordOutOfTheBox) {
    // The space in the id checks the escaping: the request target must have "p%202", while the
    // script path and the box use the plain "p 2".
    putStored(box(), {insuranceEntry("p1", "Kasko"), insuranceEntry("p 2", "Trafik")});
    server.script("DELETE", "/insurance-policy/p 2", GetParam().answer);
    EXPECT_NO_THROW(runCoroutine(service.deleteById(u"p 2"_qs)));
    EXPECT_EQ(server.lastRequest().target, "/insurance-policy/p%202");
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"p1"});
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Writes, InsuranceCrudDeletes,
    ::testing::Values(
        InsuranceDeleteAnswer{"Ok", ScriptedResponse::json(200, insuranceEntry("p 2", "Trafik"))},
        InsuranceDeleteAnswer{"NoContent", ScriptedResponse::text(204, "")},
        InsuranceDeleteAnswer{"Accepted", ScriptedResponse::text(202, "", "application/json")}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
