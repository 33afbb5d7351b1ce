// The expense categories against the test server with real boxes: the list
// query, the offline list, the writes while the server cannot be reached and
// the save that needs a business.

#include "controllers/finance/expense_category_controller.h"

#include <gtest/gtest.h>

#include "controllers/finance/business_revenue_tracking_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/clock.h"
#include "util/http/api_exception.h"
#include "util/json_error.h"

namespace {

// Checks the category controller online through the requests the server received, and offline
// through the box and the journal of queued commands. With the server stopped, a list is read from
// the box, and a create or update is written there and queued as a command. A refusal from a
// server that does answer is thrown instead and queues nothing. A save without a business stops
// before either path.
const std::string kCategoryGrid = "/expense-category/grid";

// A category without a name shows up as "?", so it still counts in comparisons of length and
// order.
QStringList categoryNames(const ExpenseCategoryController& controller) {
    QStringList names;
    for (const ExpenseCategory& category : controller.records.items()) {
        names.append(category.name.value_or(u"?"_qs));
    }
    return names;
}

class ExpenseCategories : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    QString box() const { return businessBox("expense_categories"); }
    QString journal() const { return businessBox("sync_journal"); }

    // The id comes from create(), and the tests dereference it without a check.
    ExpenseCategory named(const QString& name) {
        ExpenseCategory category = ExpenseCategory::create({});
        category.name = name;
        return category;
    }

    ManualClock clock{DateTime::local(2024, 3, 7, 10).microsecondsSinceEpoch()};
    ScopedClock scopedClock{clock};
    ExpenseCategoryService service;
    ExpenseCategoryController controller{service};
};

TEST_F(ExpenseCategories, AsksForTheFirstHundredActiveByNameWithoutABusinessFilter) {
    runCoroutine(controller.grid(nullptr));
    const Json body = server.requestsTo("POST", kCategoryGrid).back().json();
    // The whole array is compared, so an added business filter would fail the test.
    EXPECT_EQ(body["filters"], Json::parse(R"([{"propertyName":"passive","filterType":"equal",
                                                "filterValue":[false]}])"));
    EXPECT_EQ(body["page"], 0);
    EXPECT_EQ(body["pageSize"], 100);
    EXPECT_EQ(body["sortField"], "name");
    EXPECT_EQ(body["sortOrder"], 1);
}

TEST_F(ExpenseCategories, OfflineListsTheBoxsActiveCategoriesByCodeUnitsAtMostAHundred) {
    // Ordering by code units puts Ç (U+00C7) after S (U+0053), so Çay comes last, where Turkish
    // alphabetical order would place it before Su. Bira is left out because it is passive.
    std::vector<Json> rows{{{"id", "c1"}, {"name", "Çay"}, {"passive", false}},
                           {{"id", "c2"}, {"name", "Su"}, {"passive", false}},
                           {{"id", "c3"}, {"name", "Ayran"}, {"passive", false}},
                           {{"id", "c4"}, {"name", "Bira"}, {"passive", true}}};
    putStored(box(), rows);
    server.stop();
    runCoroutine(controller.grid(nullptr));
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // commas inside the braces.
    EXPECT_EQ(categoryNames(controller), (QStringList{u"Ayran"_qs, u"Su"_qs, u"Çay"_qs}));

    std::vector<Json> many;
    // Names are padded to three digits, K000 to K104, so text order matches number order. Ayran
    // still leading the list shows that the earlier rows remain in the box, so 108 active rows are
    // cut to 100.
    for (int i = 0; i < 105; ++i) {
        many.push_back({{"id", "m" + std::to_string(i)},
                        {"name", QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')).toStdString()},
                        {"passive", false}});
    }
    putStored(box(), many);
    runCoroutine(controller.grid(nullptr));
    ASSERT_EQ(controller.records.size(), 100u);
    EXPECT_EQ(categoryNames(controller).first(), u"Ayran"_qs);
}

TEST_F(ExpenseCategories, AnOfflineCreateKeepsTheClientsIdInBoxAndCommand) {
    server.stop();
    const ExpenseCategory made = named(u"Kira"_qs);
    const auto saved = runCoroutine(controller.saveRecord(made));
    ASSERT_TRUE(saved);
    // The id made by the client must come back unchanged and be the same in the command and in the
    // box, or the queued create could not be matched to its row.
    EXPECT_EQ(saved->id, made.id);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->entityType(), "ExpenseCategory");
    EXPECT_EQ(queued[0]->action(), "CREATE");
    EXPECT_EQ(queued[0]->data()["id"], made.id->toStdString());
    // The test sets neither id on the category; both are filled in from the session during the
    // save.
    EXPECT_EQ(queued[0]->data()["businessId"], "b1");
    EXPECT_EQ(queued[0]->data()["corporationId"], "c1");
    const std::optional<Json> boxed = stored(box(), *made.id);
    ASSERT_TRUE(boxed);
    EXPECT_EQ((*boxed)["name"], "Kira");
    EXPECT_EQ((*boxed)["passive"], false);
}

TEST_F(ExpenseCategories, AnOfflineUpdateIsStampedInTheBoxAtOnce) {
    ExpenseCategory category = named(u"Kira"_qs);
    // An old author and an old time are stored first, so a missing stamp would be visible.
    category.updatedBy = u"someone"_qs;
    category.updateTime = DateTime::local(2020, 1, 1);
    putStored(box(), {category.toJson()});
    server.stop();
    // Two hours are 7,200,000,000 microseconds, more than 32 bits hold, so the first factor is
    // widened before multiplying. The clock goes from 10:00 to 12:00, the time expected in the box
    // below.
    clock.advance(int64_t(2) * 3600 * 1000000);
    category.name = u"Kira (dükkan)"_qs;
    ASSERT_TRUE(runCoroutine(controller.updateRecord(category)));
    const Json boxed = *stored(box(), *category.id);
    EXPECT_EQ(boxed["name"], "Kira (dükkan)");
    EXPECT_EQ(boxed["updatedBy"], "ayse");
    EXPECT_EQ(ExpenseCategory::fromJson(boxed).updateTime, DateTime::local(2024, 3, 7, 12));
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal())[0]->action(), "UPDATE");
}

TEST_F(ExpenseCategories, AnOfflineDeleteOfAnUncachedCategoryGivesNothingAndJournalsNothing) {
    server.stop();
    // With no row in the box there is nothing to delete: the result is empty instead of an
    // exception, and no command is left for an id the client never held.
    EXPECT_EQ(runCoroutine(controller.deleteRecord(u"not-here"_qs)), std::nullopt);
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(ExpenseCategories, WritesGoToTheCategoryPathsAndARefusalIsRaised) {
    const ExpenseCategory made = named(u"Yakıt"_qs);
    ASSERT_TRUE(runCoroutine(controller.saveRecord(made)));
    EXPECT_EQ(server.lastRequest().method, "POST");
    EXPECT_EQ(server.lastRequest().path, "/expense-category");
    EXPECT_EQ(server.lastRequest().json()["businessId"], "b1");

    ASSERT_TRUE(runCoroutine(controller.updateRecord(made)));
    EXPECT_EQ(server.lastRequest().method, "PUT");
    EXPECT_EQ(server.lastRequest().path, "/expense-category");

    ASSERT_TRUE(runCoroutine(controller.deleteRecord(*made.id)));
    EXPECT_EQ(server.lastRequest().path, "/expense-category/" + made.id->toStdString());

    // A 400 is an answer, not a lost connection, so it must reach the caller as ApiException. The
    // empty journal afterwards also covers the successful writes above, which went straight to the
    // server.
    server.script("POST", "/expense-category", ScriptedResponse::json(400, {{"message", "Ad var"}}));
    EXPECT_THROW(runCoroutine(controller.saveRecord(named(u"Yakıt"_qs))), ApiException);
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(ExpenseCategories, ASaveWithoutASelectedBusinessSendsAndStoresNothing) {
    for (const std::optional<QString>& business : {std::optional<QString>(), std::optional(u""_qs)}) {
        session.businessId = business;
        // Counted anew in each pass: an unchanged total after the throw shows that the save was
        // refused before any request, not by the server's reply.
        const size_t before = server.requests().size();
        EXPECT_THROW(runCoroutine(controller.saveRecord(named(u"Kira"_qs))), NoBusinessSelected);
        EXPECT_EQ(server.requests().size(), before);
    }
    // Selected again first, so that the box and the journal are looked up as for b1.
    session.businessId = u"b1"_qs;
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_TRUE(storedIds(box()).empty());
}

TEST(ExpenseCategoryJson, WritesTheSetFieldsInOrderAndReadsWithoutDefaults) {
    const Json json = Json::parse(R"({"id":"e1","passive":false,
        "createTime":"2024-03-07T10:00:00.000","createdBy":"ayse","name":"Kira",
        "corporationId":"c1","businessId":"b1","description":"not shown"})");
    const ExpenseCategory read = ExpenseCategory::fromJson(json);
    EXPECT_EQ(read.description, u"not shown"_qs);
    EXPECT_FALSE(read.updateTime);
    // Comparing the dumped text checks more than equal values: key order and the millisecond form
    // of the time must survive, and the absent updateTime must not come back as a null.
    EXPECT_EQ(read.toJson().dump(), json.dump());
    // A number for a name, text for a flag and a time that cannot be parsed must each throw, not
    // turn into an unset field.
    for (const char* wrong : {R"({"name":5})", R"({"passive":"no"})", R"({"createTime":"x"})"}) {
        EXPECT_THROW(ExpenseCategory::fromJson(Json::parse(wrong)), JsonError) << wrong;
    }
}

}  // namespace
