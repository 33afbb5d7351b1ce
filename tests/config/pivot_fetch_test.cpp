// The pivot categories' fetches against the test server with real boxes: the
// grid bodies they send, every page of a range, the lookups they fill and how
// their sources fail.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "config/pivot_categories.h"
#include "config/pivot_fetches.h"
#include "models/core/business.h"
#include "models/finance/business_revenue_tracking.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Throws on an unknown key, so a misspelled category fails its test with a message instead of
// running against another category. The reference returned points into what pivotCategories()
// hands out.
const PivotCategoryConfig& pivotCategoryOf(const QString& key) {
    for (const PivotCategoryConfig& category : pivotCategories()) {
        if (category.key == key) {
            return category;
        }
    }
    throw std::invalid_argument("no such category");
}

// The session the fetches read the business from; the client's headers and
// boxes keep the fixture's business b1.
class PivotFetch : public OfflineFixture {
protected:
    // The selected business must be b1, because the expected bodies below filter on that id. Its
    // name, Merkez, is what the attendance test expects in the "business" field of both its
    // records.
    void SetUp() override {
        signIn();
        auth.selectedBusiness.set(Business{.id = u"b1"_qs, .name = u"Merkez"_qs});
    }

    // Runs the category's coroutine to its end for March 2024 and keeps the cut flag beside the
    // records. An exception from the fetch comes out of this call, which is what the failure tests
    // catch.
    PivotFetched fetchWhole(const char* category) {
        return runCoroutine(pivotCategoryOf(QString::fromUtf8(category)).fetch(march));
    }
    // For tests that look only at the records; the cut flag is dropped here.
    std::vector<PivotRecord> fetch(const char* category) { return fetchWhole(category).records; }

    // The field's value of each record.
    static QStringList valuesOf(const char* category, const char* field,
                                const std::vector<PivotRecord>& records) {
        // The field must be one the category defines, since the pointer is dereferenced for each
        // record. The values keep the order of the records, so comparing them also checks the
        // sort.
        const PivotFieldDef* def =
            pivotCategoryOf(QString::fromUtf8(category)).field(QString::fromUtf8(field));
        QStringList values;
        for (const PivotRecord& record : records) {
            values << def->value(record);
        }
        return values;
    }

    // Only for a path that is asked once per test; the paging tests read the request list
    // themselves. With no request it records a failure and returns a null Json, so the caller's
    // comparison fails too instead of indexing an empty list.
    Json bodyTo(const char* path) const {
        const auto sent = server.requestsTo("POST", path);
        EXPECT_EQ(sent.size(), 1u) << path;
        return sent.empty() ? Json() : sent[0].json();
    }

    // Picked as whole days: the requests are expected to run from midnight on 1 March to
    // 23:59:59.999 on 31 March, as scopedRange spells out.
    const PivotDateRange march =
        PivotDateRange::ofPickedDays(QDate(2024, 3, 1), QDate(2024, 3, 31));
    // The order of these four members matters. Each is built from the one before it, and
    // destruction runs backwards: the override goes before the AuthService it refers to, and the
    // folder goes after the preferences whose file it holds.
    QTemporaryDir settingsFolder;
    QSettingsPreferences preferences{settingsFolder.filePath("prefs.ini")};
    AuthService auth{secureStore, preferences};
    Registry::ScopedOverride<AuthService> authOverride{auth};
};

// The filters expected of a grid read by date. JSON arrays compare in order, so business, passive
// and date range must be sent in just this sequence; a category's extra filter comes after them.
Json scopedRange(const char* dateField) {
    return Json::array(
        {{{"propertyName", "businessId"}, {"filterType", "equal"}, {"filterValue", {"b1"}}},
         {{"propertyName", "passive"}, {"filterType", "equal"}, {"filterValue", {false}}},
         {{"propertyName", dateField},
          {"filterType", "between"},
          {"filterValue", {"2024-03-01T00:00:00.000", "2024-03-31T23:59:59.999"}}}});
}

// The body expected of an undated read of active records: no date filter and no sort keys. The
// lookups use it with 1000 records a page, the revenue hour check with 1.
Json activeOfB1(int pageSize) {
    return {
        {"filters",
         Json::array(
             {{{"propertyName", "businessId"}, {"filterType", "equal"}, {"filterValue", {"b1"}}},
              {{"propertyName", "passive"}, {"filterType", "equal"}, {"filterValue", {false}}}})},
        {"page", 0},
        {"pageSize", pageSize}};
}

// The body expected for the first page of a range. A null sortField leaves out both sort keys
// rather than sending them empty, as the leave query needs; otherwise -1 asks for the newest
// first.
Json rangeQuery(Json filters, const char* sortField) {
    Json query{{"filters", std::move(filters)}, {"page", 0}, {"pageSize", 1000}};
    if (sortField) {
        query["sortField"] = sortField;
        query["sortOrder"] = -1;
    }
    return query;
}

// Stamps the two fields that the business and passive filters look at, so a seeded record is left
// out of an answer only for its date or another field the test sets. It works on its own copy.
Json inB1(Json record) {
    record["businessId"] = "b1";
    record["passive"] = false;
    return record;
}

// The summaries carry only employee ids. Names come from the employee grid and leave types from
// the work schedule grid, so all three must be read before the labels are right.
TEST_F(PivotFetch, AttendanceAsksItsThreeGridsAndLabelsTheSummariesFromThem) {
    server.seed("/employee", {inB1({{"id", "e1"}, {"firstName", "Ayşe"}, {"lastName", "Kaya"}}),
                              inB1({{"id", "e2"}, {"firstName", "Can"}})});
    server.seed("/employee-work-schedule", {inB1({{"id", "w1"},
                                                  {"employeeId", "e1"},
                                                  {"isLeave", true},
                                                  {"leaveType", "SICK"},
                                                  {"startDateTime", "2024-03-07T09:00:00.000"}}),
                                            inB1({{"id", "w2"},
                                                  {"employeeId", "e2"},
                                                  {"isLeave", false},
                                                  {"startDateTime", "2024-03-07T09:00:00.000"}})});
    // s1 and s2 lie in March, s2 on its last day. s3 is at midnight on 1 April, just past the end,
    // and must not come back, so two records are expected below.
    server.seed(
        "/daily-attendance-summary",
        {inB1({{"id", "s1"},
               {"employeeId", "e1"},
               {"reportDate", "2024-03-07T00:00:00.000"},
               {"complianceStatus", "ABSENT"}}),
         inB1({{"id", "s2"},
               {"employeeId", "e2"},
               {"reportDate", "2024-03-31T00:00:00.000"},
               {"complianceStatus", "COMPLIANT"}}),
         inB1({{"id", "s3"}, {"employeeId", "e9"}, {"reportDate", "2024-04-01T00:00:00.000"}})});

    const std::vector<PivotRecord> records = fetch("pdks");

    EXPECT_EQ(bodyTo("/employee/grid"), activeOfB1(1000));
    // The leave query adds isLeave after the three common filters and sends no sort. This keeps
    // w2, an ordinary shift, out of the leave lookup.
    Json leaveFilters = scopedRange("startDateTime");
    leaveFilters.push_back(
        {{"propertyName", "isLeave"}, {"filterType", "equal"}, {"filterValue", {true}}});
    EXPECT_EQ(bodyTo("/employee-work-schedule/grid"), rangeQuery(leaveFilters, nullptr));
    EXPECT_EQ(bodyTo("/daily-attendance-summary/grid"),
              rangeQuery(scopedRange("reportDate"), "reportDate"));
    // Newest first puts s2 of 31 March before s1 of 7 March, so Can leads. Can has no last name,
    // and the label must not end in a space.
    EXPECT_EQ(valuesOf("pdks", "employee", records), (QStringList{u"Can"_qs, u"Ayşe Kaya"_qs}));
    // s1 finds the SICK leave of the same employee on the same day and shows its label. The
    // employee of s2 has only a shift that is no leave, so a dash stands there.
    EXPECT_EQ(valuesOf("pdks", "leaveType", records), (QStringList{u"—"_qs, u"Hastalık İzni"_qs}));
    EXPECT_EQ(valuesOf("pdks", "problem", records), (QStringList{u"Uygun"_qs, u"Gelmedi"_qs}));
    EXPECT_EQ(valuesOf("pdks", "business", records), (QStringList{u"Merkez"_qs, u"Merkez"_qs}));
}

// The employee lookup is filled before the summaries are read and is not rolled back when they
// fail, so the name is still found after the exception.
TEST_F(PivotFetch, ARefusedSummaryGridReachesTheCallerWithTheNewLookupsInPlace) {
    server.seed("/employee", {inB1({{"id", "e1"}, {"firstName", "Ayşe"}})});
    server.script("POST", "/daily-attendance-summary/grid", ScriptedResponse::json(500, {}));
    EXPECT_THROW(fetch("pdks"), ApiException);
    EXPECT_EQ(pivotLookupState().employeeNames.value(u"e1"_qs), u"Ayşe"_qs);
}

struct LedgerCase {
    const char* name;
    // Decides whether a revenue hour is seeded for the business; its mere presence changes which
    // incomes are kept.
    bool revenueHours;
    QStringList amounts;  // of the records, in the answer's order
};

class PivotLedgerFetch : public PivotFetch, public ::testing::WithParamInterface<LedgerCase> {};

// Newest first, the ledger is 180 at 18:00, 20 at 13:00, 30 at 12:00 and 100 at 10:00. With a
// revenue hour the 100 drops out, because 180 is a later income of the same day. Both expenses
// stay either way.
TEST_P(PivotLedgerFetch, KeepsOnlyTheDaysLastIncomeWhenTheBusinessHasRevenueHours) {
    // k2 has a name of blanks only, which must show as a dash just like a missing category.
    server.seed("/expense-category",
                {inB1({{"id", "k1"}, {"name", "Kira"}}), inB1({{"id", "k2"}, {"name", "  "}})});
    server.seed("/business-revenue-tracking", {inB1({{"id", "t1"},
                                                     {"type", "Gelir"},
                                                     {"amount", 100},
                                                     {"date", "2024-03-07T10:00:00.000"}}),
                                               inB1({{"id", "t2"},
                                                     {"type", "Gelir"},
                                                     {"amount", 180},
                                                     {"date", "2024-03-07T18:00:00.000"}}),
                                               inB1({{"id", "t3"},
                                                     {"type", "Gider"},
                                                     {"amount", 30},
                                                     {"date", "2024-03-07T12:00:00.000"},
                                                     {"expenseCategoryId", "k1"}}),
                                               inB1({{"id", "t4"},
                                                     {"type", "Gider"},
                                                     {"amount", 20},
                                                     {"date", "2024-03-07T13:00:00.000"},
                                                     {"expenseCategoryId", "k2"}})});
    if (GetParam().revenueHours) {
        server.seed("/business-revenue-hour", {inB1({{"id", "h1"}, {"hour", 18}, {"minute", 0}})});
    }

    const std::vector<PivotRecord> records = fetch("finans");

    EXPECT_EQ(bodyTo("/expense-category/grid"), activeOfB1(1000));
    EXPECT_EQ(bodyTo("/business-revenue-tracking/grid"), rangeQuery(scopedRange("date"), "date"));
    // One record is enough here, since the fetch needs to know only whether the business has a
    // revenue hour.
    EXPECT_EQ(bodyTo("/business-revenue-hour/grid"), activeOfB1(1));
    QStringList amounts;
    for (const PivotRecord& record : records) {
        // The cast throws if the record holds another type, so this also checks what the finance
        // category puts into its records.
        amounts << QString::number(*std::any_cast<const BusinessRevenueTracking&>(record).amount);
    }
    EXPECT_EQ(amounts, GetParam().amounts);
    // Stops the test before records 1 and 2 are indexed. They are the expenses in both cases: t4
    // with the blank category, then t3 with Kira.
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(valuesOf("finans", "category", {records[1], records[2]}),
              (QStringList{u"—"_qs, u"Kira"_qs}));
}

INSTANTIATE_TEST_SUITE_P(
    , PivotLedgerFetch,
    ::testing::Values(
        LedgerCase{"WithoutRevenueHours", false, {u"180"_qs, u"20"_qs, u"30"_qs, u"100"_qs}},
        LedgerCase{"WithRevenueHours", true, {u"180"_qs, u"20"_qs, u"30"_qs}}),
    [](const auto& row) { return std::string(row.param.name); });

// f2 has a blank department and no priority, status or type, and each of these must give a dash.
// Priority and status come back as the stored codes HIGH and OPEN, not as labels.
TEST_F(PivotFetch, AssetFaultsAskTheirGridForTheRangeAndGroupByTheStoredCodes) {
    server.seed("/asset-fault", {inB1({{"id", "f1"},
                                       {"department", "Mutfak"},
                                       {"priority", "HIGH"},
                                       {"status", "OPEN"},
                                       {"type", "Elektrik"},
                                       {"reportedDate", "2024-03-20T08:00:00.000"}}),
                                 inB1({{"id", "f2"},
                                       {"department", "  "},
                                       {"reportedDate", "2024-03-02T08:00:00.000"}})});

    const std::vector<PivotRecord> records = fetch("demirbasAriza");

    EXPECT_EQ(bodyTo("/asset-fault/grid"), rangeQuery(scopedRange("reportedDate"), "reportedDate"));
    QStringList rows;
    // Each row joins one field over both records, f1 of 20 March first and f2 of 2 March second,
    // so "HIGH|—" reads as f1 then f2.
    for (const char* field : {"department", "priority", "status", "type", "month"}) {
        rows << valuesOf("demirbasAriza", field, records).join(u'|');
    }
    EXPECT_EQ(rows, (QStringList{u"Mutfak|—"_qs, u"HIGH|—"_qs, u"OPEN|—"_qs, u"Elektrik|—"_qs,
                                 u"2024-03|2024-03"_qs}));
}

TEST_F(PivotFetch, MaterialRequestsNameTheirItemsReadingEachItemOnce) {
    server.seed("/inventory-item", {inB1({{"id", "i1"}, {"name", "Un"}})});
    server.seed(
        "/inventory-request",
        {inB1(
             {{"id", "r1"}, {"inventoryItemId", "i1"}, {"requestDate", "2024-03-04T10:00:00.000"}}),
         inB1(
             {{"id", "r2"}, {"inventoryItemId", "i9"}, {"requestDate", "2024-03-03T10:00:00.000"}}),
         inB1(
             {{"id", "r3"}, {"inventoryItemId", "i1"}, {"requestDate", "2024-03-02T10:00:00.000"}}),
         inB1(
             {{"id", "r4"}, {"inventoryItemId", "i9"}, {"requestDate", "2024-03-01T10:00:00.000"}}),
         inB1({{"id", "r5"}, {"requestDate", "2024-03-01T09:00:00.000"}})});

    const std::vector<PivotRecord> records = fetch("malzemeIstek");

    EXPECT_EQ(bodyTo("/inventory-request/grid"),
              rangeQuery(scopedRange("requestDate"), "requestDate"));
    EXPECT_EQ(valuesOf("malzemeIstek", "item", records),
              (QStringList{u"Un"_qs, u"???"_qs, u"Un"_qs, u"???"_qs, u"—"_qs}));
    EXPECT_EQ(server.requestsTo("GET", "/inventory-item/i1").size(), 1u);
    EXPECT_EQ(server.requestsTo("GET", "/inventory-item/i9").size(), 1u);
}

// A refusal is no empty list: the screen must tell it.
TEST_F(PivotFetch, MaterialRequestsRaiseTheServersRefusalAndAFailedConnection) {
    server.seed("/inventory-request",
                {inB1({{"id", "r1"}, {"requestDate", "2024-03-04T10:00:00.000"}})});
    // The scripted refusal answers one request only. The seeded record then lets the second fetch
    // succeed, which shows that the refusal leaves nothing behind.
    server.script("POST", "/inventory-request/grid",
                  ScriptedResponse::json(403, Json{{"message", "Yetkiniz yok."}}));
    // Caught by hand rather than with EXPECT_THROW, because the status and the server's own
    // message are checked too.
    try {
        fetch("malzemeIstek");
        ADD_FAILURE() << "a refused read gave records";
    } catch (const ApiException& refusal) {
        EXPECT_EQ(refusal.statusCode(), 403);
        EXPECT_EQ(refusal.message(), u"Yetkiniz yok."_qs);
    }
    EXPECT_EQ(fetch("malzemeIstek").size(), 1u);
    server.stop();
    // The fetch just before succeeded, yet nothing kept from it stands in for the server now. The
    // ledger behaves otherwise, as the last test shows.
    EXPECT_ANY_THROW(fetch("malzemeIstek"));
}

// ---- every page of the range ----

Json ledgerOfDay(int index) {
    // Newest first over the range: the last records are the oldest days.
    const QDate day = QDate(2024, 3, 31).addDays(-(index % 31));
    // Index 0 falls on 31 March, 30 on 1 March and 31 on 31 March again. Every fifth record is an
    // expense, so 2500 records hold 500 expenses and 2000 incomes.
    return inB1({{"id", "t" + std::to_string(index)},
                 {"type", index % 5 == 0 ? "Gider" : "Gelir"},
                 {"amount", 10},
                 {"date", day.toString(u"yyyy-MM-dd"_qs).toStdString() + "T12:00:00.000"}});
}

// With 1000 records a page the answers hold 1000, 1000 and 500. The short third page ends the
// reading, so no fourth request may follow.
TEST_F(PivotFetch, ARangeOf2500RecordsIsReadOverThreePagesAndTotalledWhole) {
    std::vector<Json> ledger;
    for (int i = 0; i < 2500; ++i) {
        ledger.push_back(ledgerOfDay(i));
    }
    server.seed("/business-revenue-tracking", ledger);

    const PivotFetched fetched = fetchWhole("finans");

    const auto pages = server.requestsTo("POST", "/business-revenue-tracking/grid");
    ASSERT_EQ(pages.size(), 3u);
    for (size_t page = 0; page < pages.size(); ++page) {
        Json expected = rangeQuery(scopedRange("date"), "date");
        // Only the page number may differ between the requests. A changed filter or sort would
        // shift the records between pages.
        expected["page"] = page;
        EXPECT_EQ(pages[page].json(), expected) << page;
    }
    EXPECT_FALSE(fetched.cut);
    ASSERT_EQ(fetched.records.size(), 2500u);
    const PivotCategoryConfig& finance = pivotCategoryOf(u"finans"_qs);
    // Types as rows, months as columns. Expenses count against incomes in totalAmount: 20000 less
    // 5000 gives the 15000 expected below.
    const PivotResult result =
        computePivot(fetched.records, {*finance.field(u"type"_qs)}, {*finance.field(u"month"_qs)},
                     {*finance.measure(u"count"_qs), *finance.measure(u"totalAmount"_qs)});
    EXPECT_EQ(result.grandTotal(u"count"_qs), PivotNumber::integer(2500));
    // 2000 incomes and 500 expenses of 10 each.
    EXPECT_EQ(result.grandTotal(u"totalAmount"_qs), PivotNumber::real(15000.0));
    // The range's first day, the oldest and so on the last page, is counted.
    const QStringList days = valuesOf("finans", "month", {fetched.records.back()});
    EXPECT_EQ(days, QStringList{u"2024-03"_qs});
    EXPECT_EQ(std::any_cast<const BusinessRevenueTracking&>(fetched.records.back()).date->day(), 1);
}

struct CutCase {
    const char* name;
    // How many faults are seeded; the fetch may read 20 at most, two pages of ten.
    int records;
    size_t read;
    bool cut;
};

// Joins the signed-in fixture with the case table, so each case starts with a fresh server and
// session.
class PivotCutSource : public PivotFetch, public ::testing::WithParamInterface<CutCase> {};

// A source of more records than the pages a fetch reads says so; a source that
// ends exactly with the last page does not.
TEST_P(PivotCutSource, SaysWhenTheRangeHoldsMoreThanAFetchReads) {
    // A named local, so the small paging lasts until the test ends and covers the fetch below.
    const PivotFetches::ScopedPaging small({.pageSize = 10, .maxPages = 2});
    std::vector<Json> faults;
    for (int i = 0; i < GetParam().records; ++i) {
        // All the faults share one date, so their order is left open and only counts are checked.
        faults.push_back(inB1(
            {{"id", "f" + std::to_string(100 + i)}, {"reportedDate", "2024-03-10T08:00:00.000"}}));
    }
    server.seed("/asset-fault", faults);
    const PivotFetched fetched = fetchWhole("demirbasAriza");
    EXPECT_EQ(fetched.records.size(), GetParam().read);
    EXPECT_EQ(fetched.cut, GetParam().cut);
    const auto asked = server.requestsTo("POST", "/asset-fault/grid");
    // With 15 records the second page holds only five, which already proves the end, so no extra
    // request is needed. With 20 the extra one comes back empty and cut stays false; with 25 it
    // finds a record and cut is true.
    if (GetParam().records >= 20) {
        // After two pages of ten, one record at offset 20 tells whether there is more.
        ASSERT_EQ(asked.size(), 3u);
        // Pages are counted in units of pageSize, so page 20 of size 1 is the twenty-first record,
        // the first one not yet read.
        EXPECT_EQ(asked[2].json()["page"], 20);
        EXPECT_EQ(asked[2].json()["pageSize"], 1);
    }
}

INSTANTIATE_TEST_SUITE_P(, PivotCutSource,
                         ::testing::Values(CutCase{"Fewer", 15, 15, false},
                                           CutCase{"ExactlyTwoPages", 20, 20, false},
                                           CutCase{"More", 25, 20, true}),
                         [](const auto& row) { return std::string(row.param.name); });

struct MixedPagesCase {
    const char* name;
    const char* category;
    const char* path;
    // The name of the local box that could answer for this grid when the server can't be reached.
    const char* box;
    const char* dateField;
};

class PivotMixedPages : public PivotFetch, public ::testing::WithParamInterface<MixedPagesCase> {};

// A page from the box after pages from the server would count records twice
// or never: the fetch fails instead.
TEST_P(PivotMixedPages, APageFromTheBoxAfterPagesFromTheServerFailsTheFetch) {
    const MixedPagesCase& c = GetParam();
    // The scripted first page holds two records, a full page, which forces the fetch to ask for a
    // second.
    const PivotFetches::ScopedPaging small({.pageSize = 2, .maxPages = 10});
    const std::string grid = std::string(c.path) + "/grid";
    // The box holds a record inside March, so a fallback would have something to give. Without it
    // the test could not tell a refused fallback from an empty one.
    putStored(businessBox(c.box),
              {inB1({{"id", "old"}, {c.dateField, "2024-03-01T08:00:00.000"}})});
    // Scripted answers are used in order: this good page first, then the closed connection for
    // whatever follows.
    server.script("POST", grid,
                  ScriptedResponse::json(
                      200, Json::array({inB1({{"id", "n1"}, {c.dateField, "2024-03-10T08:00:00.000"}}),
                                        inB1({{"id", "n2"}, {c.dateField, "2024-03-09T08:00:00.000"}})})));
    // Every try of the second page (the client tries a dropped one again).
    server.script("POST", grid, ScriptedResponse::closeConnection(), -1);
    EXPECT_ANY_THROW(fetch(c.category));
    // Shows that the failure came after the first page was accepted. The number of retries is left
    // open, hence at least two.
    EXPECT_GE(server.requestsTo("POST", grid).size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    , PivotMixedPages,
    ::testing::Values(MixedPagesCase{"AssetFaults", "demirbasAriza", "/asset-fault", "asset_faults",
                                     "reportedDate"},
                      MixedPagesCase{"AttendanceSummaries", "pdks", "/daily-attendance-summary",
                                     "daily_attendance_summaries", "reportDate"}),
    [](const auto& row) { return std::string(row.param.name); });

// The first fetch fills the box and the second is answered from it. This is allowed because the
// very first page fails, so no records from the server are mixed with those from the box.
TEST_F(PivotFetch, AnUnreachableLedgerAnswersFromTheBox) {
    server.seed("/business-revenue-tracking", {inB1({{"id", "t1"},
                                                     {"type", "Gelir"},
                                                     {"amount", 100},
                                                     {"date", "2024-03-07T10:00:00.000"}})});
    ASSERT_EQ(fetch("finans").size(), 1u);
    server.stop();
    EXPECT_EQ(fetch("finans").size(), 1u);
}

}  // namespace
