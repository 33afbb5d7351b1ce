#include "services/insurance/insurance_crud_service.h"

#include <gtest/gtest.h>

#include "support/gtest_printers.h"
#include "support/insurance_test_record.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"

namespace {

using InsuranceTestRecords = InsuranceCrudService<InsuranceTestRecord>;

Json insuranceEntry(const std::string& id, const std::string& name, const char* businessId = "b1",
           bool passive = false) {
    return Json{{"id", id}, {"businessId", businessId}, {"passive", passive}, {"name", name}};
}

FilterParam insuranceEqual(const char* property, Json value) {
    return {property, "equal", {std::move(value)}};
}

// The list query of the selected business, as the controllers send it.
RequestGrid insuranceQuery(std::optional<int64_t> pageSize = 500,
                          std::vector<FilterParam> more = {}) {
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
        ids.push_back(record.id.value_or("?").toStdString());
    }
    return ids;
}

class InsuranceCrudServiceTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("insurance_policies"); }

    // The page numbers of the grid requests so far, in order.
    std::vector<int64_t> pagesAsked() const {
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
            const std::string number = std::to_string(10000 + i);
            records.push_back(insuranceEntry("r" + number, "Kayıt " + number));
        }
        return records;
    }

    InsuranceTestRecords service{"insurance-policy", "insurance_policies"};
};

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
    std::reverse(seeded.begin(), seeded.end());  // the server sorts them by name
    server.seed("/insurance-policy", seeded);

    const auto answer = runCoroutine(service.gridAnswer(insuranceQuery(c.pageSize)));
    EXPECT_TRUE(answer.fromServer);
    EXPECT_EQ(pagesAsked(), c.pages);
    ASSERT_EQ(answer.records.size(), static_cast<size_t>(c.records));
    for (size_t i = 0; i < answer.records.size(); ++i) {
        ASSERT_EQ(answer.records[i].name(), QStringLiteral("Kayıt %1").arg(10000 + i));
    }
    EXPECT_EQ(storedIds(box()).size(), static_cast<size_t>(c.records));
    EXPECT_EQ(server.lastRequest().json()["pageSize"], c.pageSize.value_or(500));
}

INSTANTIATE_TEST_SUITE_P(Grid, InsuranceCrudPaging,
                         ::testing::Values(InsurancePagingCase{1200, 500, {0, 1, 2}},
                                           InsurancePagingCase{500, 500, {0, 1}},
                                           InsurancePagingCase{499, std::nullopt, {0}},
                                           InsurancePagingCase{0, 500, {0}},
                                           InsurancePagingCase{7, 3, {0, 1, 2}}));

TEST_F(InsuranceCrudServiceTest, EachPageAsksTheQueryWithItsNumber) {
    server.seed("/insurance-policy", entries(3));
    RequestGrid query = insuranceQuery(2);
    query.page = 7;  // a page of its own is not asked for
    runCoroutine(service.grid(query));
    const auto requests = server.requestsTo("POST", "/insurance-policy/grid");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].json(), Json::parse(R"({"filters":[
        {"propertyName":"passive","filterType":"equal","filterValue":[false]},
        {"propertyName":"businessId","filterType":"equal","filterValue":["b1"]}],
        "page":1,"pageSize":2,"sortField":"name","sortOrder":1})"));
    EXPECT_EQ(requests[1].header("businessId"), "b1");
}

TEST_F(InsuranceCrudServiceTest, AFailedLaterPageAnswersFromTheBoxAlone) {
    putStored(box(), {insuranceEntry("old", "Eski")});
    std::vector<Json> firstPage = entries(2);
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(200, Json(firstPage)));
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(500, {}));

    const auto answer = runCoroutine(service.gridAnswer(insuranceQuery(2)));
    EXPECT_FALSE(answer.fromServer);
    EXPECT_EQ(insuranceIds(answer.records), std::vector<std::string>{"old"});
    EXPECT_EQ(storedIds(box()), std::vector<std::string>{"old"});
}

TEST_F(InsuranceCrudServiceTest, AnAnswerThatIsNoListOfRecordsAnswersFromTheBox) {
    putStored(box(), {insuranceEntry("old", "Eski")});
    for (const char* body : {R"({"content": []})", R"([{"id": "x", "name": 5}])", R"([1])"}) {
        server.script("POST", "/insurance-policy/grid",
                      ScriptedResponse::text(200, body, "application/json"));
        EXPECT_EQ(insuranceIds(runCoroutine(service.grid(insuranceQuery()))),
                  std::vector<std::string>{"old"})
            << body;
    }
}

TEST_F(InsuranceCrudServiceTest, TheServersAnswerReplacesTheQuerysCachedRecords) {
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

    const auto found = runCoroutine(
        service.grid(insuranceQuery(500, {FilterParam{"name", "like", {"Kasko"}}})));
    EXPECT_EQ(insuranceIds(found), std::vector<std::string>{"p1"});
    // Trafik was left out by the text filter, not deleted on the server.
    EXPECT_EQ(storedIds(box()), (std::vector<std::string>{"p1", "p2"}));
    EXPECT_EQ((*stored(box(), "p1"))["name"], "Kasko 2024");
}

struct InsuranceRefusalCase {
    int status;
    Json body;
    const char* message;
};

class InsuranceCrudRefusal : public InsuranceCrudServiceTest,
                             public ::testing::WithParamInterface<InsuranceRefusalCase> {};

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
    EXPECT_EQ(storedIds(businessBox("insurance_policies", "b2")).size(), 1u);

    server.stop();
    EXPECT_TRUE(runCoroutine(service.grid(insuranceQuery())).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Grid, InsuranceCrudRefusal,
    ::testing::Values(InsuranceRefusalCase{401, Json::object(),
                                  "Oturum süresi doldu. Lütfen tekrar giriş yapın."},
                      InsuranceRefusalCase{403, Json{{"message", "Bu işletmede yetkiniz yok"}},
                                  "Bu işletmede yetkiniz yok"}));

TEST_F(InsuranceCrudServiceTest, OfflineTheBoxAnswersItsEqualFiltersInKeyOrderUnpaged) {
    putStored(box(), {insuranceEntry("c", "Alfa"), insuranceEntry("a", "Gama"), insuranceEntry("b", "Beta"),
                      insuranceEntry("d", "Pasif", "b1", true), insuranceEntry("e", "Başka", "b2")});
    server.stop();

    const RequestGrid query =
        insuranceQuery(1, {FilterParam{"name", "like", {"Alfa"}}, FilterParam{"id", "equal", {}}});
    const auto answer = runCoroutine(service.gridAnswer(query));
    EXPECT_FALSE(answer.fromServer);
    EXPECT_EQ(insuranceIds(answer.records), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(InsuranceCrudServiceTest, AnAbsentFieldMatchesAnEqualityToNull) {
    putStored(box(), {Json{{"id", "n1"}}, insuranceEntry("n2", "Adlı")});
    server.script("POST", "/insurance-policy/grid", ScriptedResponse::json(502, {}));
    RequestGrid query = insuranceQuery();
    query.filters = std::vector<FilterParam>{insuranceEqual("name", nullptr)};
    EXPECT_EQ(insuranceIds(runCoroutine(service.grid(query))), std::vector<std::string>{"n1"});
}

TEST_F(InsuranceCrudServiceTest, WithoutAnOpenBoxTheCacheAnswerIsTheBoxStoresError) {
    session.businessId.reset();
    server.stop();
    EXPECT_ANY_THROW(runCoroutine(service.grid(insuranceQuery())));
}

}  // namespace
