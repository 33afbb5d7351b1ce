// The content services against the test server: writes that wait for the
// request's own limit, take only 200, and journal into the business's
// journal; reads that fall back to the business's boxes.

#include <gtest/gtest.h>

#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "services/core/global_sync_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/http/api_exception.h"

namespace {

// Equal members, whatever their order.
bool sameMembers(const Json& a, const Json& b) {
    // Json can keep members in insertion order, and then a plain comparison would count order too.
    // Parsing the dump as nlohmann::json sorts object keys on both sides, so only names and values
    // decide. Array order still counts.
    return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump());
}

// GoogleTest builds a new fixture for each test, so the three services and the session start
// fresh. The username is set after signIn() because the put test expects it as the editor of the
// record it sends.
class CmsServices : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        session.username = u"ayse"_qs;
    }

    QString journal() const { return businessBox("sync_journal"); }

    // A null id leaves the optional unset, which is how a test asks the service to make one up.
    // The name is read as UTF-8, so Turkish letters survive.
    static SiteConfig site(const char* id, const char* name) {
        SiteConfig record;
        if (id) {
            record.id = QString::fromLatin1(id);
        }
        record.siteName = QString::fromUtf8(name);
        return record;
    }

    SiteConfigService sites;
    SiteCategoryService categories;
    PostService posts;
};

TEST_F(CmsServices, APostOutOfReachIsJournaledWithANewIdAndBoxed) {
    server.stop();
    // The record goes in without an id and the server is already stopped, so the id that comes
    // back can only have been made on the client.
    const std::optional<SiteConfig> saved = runCoroutine(sites.post(site(nullptr, "Kahve Evi")));
    ASSERT_TRUE(saved && saved->id);
    // A UUID in text form has 36 characters. Its first two groups and their hyphens take indexes 0
    // to 13 (8 + 1 + 4 + 1), so index 14 holds the version digit, and 4 means a random UUID.
    EXPECT_EQ(saved->id->size(), 36);
    EXPECT_EQ(saved->id->at(14), u'4');

    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    // The queued command reuses the record's id, so the journal entry, the boxed copy and the
    // returned record all share one key.
    EXPECT_EQ(queued[0]->id(), *saved->id);
    EXPECT_EQ(queued[0]->entityType(), u"SiteConfig"_qs);
    EXPECT_EQ(queued[0]->action(), u"CREATE"_qs);
    EXPECT_TRUE(sameMembers(queued[0]->data(), saved->toJson()));
    EXPECT_EQ(queued[0]->businessId(), u"b1"_qs);
    EXPECT_EQ(queued[0]->corporationId(), u"c1"_qs);
    // A missing row becomes a null Json, so the check fails with a readable message instead of
    // throwing on an empty optional.
    EXPECT_TRUE(sameMembers(stored(businessBox("site_configs"), *saved->id).value_or(Json()),
                            saved->toJson()));
}

TEST_F(CmsServices, AWriteWaitsForTheRequestsOwnLimitNotTheFamilysShortOne) {
    Timeouts limits;
    // The entity limit is 1 ms and the answer comes after 200 ms. If post() obeyed entityWrite, it
    // would time out and leave a command in the journal.
    limits.entityWrite = std::chrono::milliseconds(1);
    ScopedTimeouts scoped(limits);
    ScriptedResponse slow =
        ScriptedResponse::json(200, Json{{"id", "S1"}, {"siteName", "Sunucunun"}});
    slow.delay = std::chrono::milliseconds(200);
    server.script("POST", "/cms-client-site-config", slow);
    const std::optional<SiteConfig> saved = runCoroutine(sites.post(site("S1", "Benim")));
    ASSERT_TRUE(saved);
    // The sent name was "Benim", so "Sunucunun" shows that the result was read from the late
    // answer and is not the local record handed back.
    EXPECT_EQ(saved->siteName, u"Sunucunun"_qs);
    EXPECT_TRUE(commands(journal()).empty());

    // Past the request's own limit the write is journaled like any failure.
    limits.httpRequest = kShortTimeout;
    // The copy in limits still holds the 1 ms entity limit, and only the request limit is
    // shortened on top. Locals are destroyed in reverse order, so this scope ends before the outer
    // one.
    ScopedTimeouts shorter(limits);
    server.script("PUT", "/cms-client-site-config", ScriptedResponse::hang());
    runCoroutine(sites.put(site("S1", "Benim")));
    ASSERT_EQ(commands(journal()).size(), 1u);
    EXPECT_EQ(commands(journal())[0]->action(), u"UPDATE"_qs);
}

// One answer to a post, with the exception text it must lead to. The name becomes part of the
// test's name, so it has to be unique and made of letters and digits.
struct RefusedCase {
    std::string name;
    int status;
    Json body;
    QString message;
};

class CmsRefusedWrite : public CmsServices, public ::testing::WithParamInterface<RefusedCase> {};

// A server that answers with a refusal is handled differently from one out of reach: the caller
// gets an ApiException, and nothing is queued or boxed. Compare the first test, where the same
// kind of call returns a record and journals it.
TEST_P(CmsRefusedWrite, IsRaisedAndLeavesJournalAndBoxAlone) {
    const RefusedCase& c = GetParam();
    server.script("POST", "/cms-client-post", ScriptedResponse::json(c.status, c.body));
    Post post;
    post.id = u"P1"_qs;
    try {
        runCoroutine(posts.post(post));
        // FAIL() records the failure and returns from the test at once, so the journal and box
        // checks below run only after an exception was caught.
        FAIL() << "no exception";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), c.status);
        EXPECT_EQ(error.message(), c.message);
    }
    EXPECT_TRUE(commands(journal()).empty());
    EXPECT_FALSE(stored(businessBox("posts"), "P1"));
}

// A 409 passes on the server's own message when the body has one and falls back to a fixed text
// when it doesn't. The 201 row carries a well-formed record and is still refused, because a write
// takes 200 alone.
INSTANTIATE_TEST_SUITE_P(
    , CmsRefusedWrite,
    ::testing::Values(
        RefusedCase{"ConflictWithMessage", 409, Json{{"message", "Slug kullanımda"}},
                    u"Slug kullanımda"_qs},
        RefusedCase{"ConflictWithoutMessage", 409, Json::object(),
                    u"Bu kayıt zaten mevcut veya çakışma oluştu."_qs},
        RefusedCase{"Created", 201, Json{{"id", "P1"}}, u"İşlem başarısız oldu (HTTP 201)."_qs}),
    [](const auto& row) { return row.param.name; });

// With status 200 the server has taken the write, even if its body can't be parsed. The service
// then returns and boxes the record it was given, and the single recorded request shows that it
// doesn't try again.
TEST_F(CmsServices, AnUnreadableSuccessIsDeliveredNotJournaled) {
    server.script("POST", "/cms-client-site-config",
                  ScriptedResponse::text(200, "not json", "application/json"));
    const std::optional<SiteConfig> saved = runCoroutine(sites.post(site("S1", "Kahve Evi")));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->siteName, u"Kahve Evi"_qs);
    EXPECT_TRUE(commands(journal()).empty()) << "a replay would create it twice";
    EXPECT_EQ(stored(businessBox("site_configs"), "S1"), saved->toJson());
    EXPECT_EQ(server.requestsTo("POST", "/cms-client-site-config").size(), 1u);
}

TEST_F(CmsServices, OfflineDeletesJournalOnlyWhatTheBoxHeld) {
    putStored(businessBox("site_categories"),
              {Json{{"id", "C1"}, {"name", "İçecek"}}});
    server.stop();
    // C9 is asked for first, while the journal is still empty. The box has no such row, so the
    // delete gives nullopt and queues nothing, and the single command found later must come from
    // C1.
    EXPECT_FALSE(runCoroutine(categories.deleteById("C9")));
    EXPECT_TRUE(commands(journal()).empty());

    const std::optional<Category> deleted = runCoroutine(categories.deleteById("C1"));
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->name, u"İçecek"_qs);
    const auto queued = commands(journal());
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), u"DELETE"_qs);
    EXPECT_EQ(queued[0]->entityType(), u"Category"_qs);
    // The command holds the row as it was boxed, with just these two members, so no empty Category
    // fields were added on the way.
    EXPECT_EQ(queued[0]->data(), (Json{{"id", "C1"}, {"name", "İçecek"}}));
    EXPECT_FALSE(stored(businessBox("site_categories"), "C1"));
}

// The result is nullopt here although the delete succeeded, just as for an unknown id offline. A
// caller can't tell the two apart from the return value; the difference shows in the box, which
// loses its copy.
TEST_F(CmsServices, ADeleteAnsweredWithAnEmptyBodyDropsTheBoxedCopy) {
    putStored(businessBox("site_categories"), {Json{{"id", "C1"}}});
    server.script("DELETE", "/cms-client-category/C1", ScriptedResponse::text(200, ""));
    EXPECT_FALSE(runCoroutine(categories.deleteById("C1")));
    EXPECT_FALSE(stored(businessBox("site_categories"), "C1"));
    EXPECT_TRUE(commands(journal()).empty());
}

TEST_F(CmsServices, TheOfflineGridFollowsNestedSitesAndPagesByTen) {
    std::vector<Json> cached;
    for (int i = 0; i < 12; ++i) {
        // The ids run from C10 to C21. Rows with i = 3, 7 and 11 belong to S2, which leaves nine
        // for S1. Nine is below the page size, so the filtered count isn't cut by paging, while
        // the twelve unfiltered rows are cut to ten.
        cached.push_back(Json{{"id", "C" + std::to_string(10 + i)},
                              {"siteConfig", {{"id", i % 4 == 3 ? "S2" : "S1"}}}});
    }
    putStored(businessBox("site_categories"), cached);
    server.stop();
    RequestGrid grid;
    // The dotted name is followed into the nested siteConfig object of each cached row.
    grid.filters = {{"siteConfig.id", "equal", {"S1"}}};
    const std::vector<Category> page = runCoroutine(categories.grid(grid));
    ASSERT_EQ(page.size(), 9u);
    for (const Category& category : page) {
        EXPECT_EQ(category.siteConfig->id, u"S1"_qs);
    }
    grid.filters.reset();
    EXPECT_EQ(runCoroutine(categories.grid(grid)).size(), 10u) << "page 0 of size 10";
}

TEST_F(CmsServices, PutSendsTheEditorAndAPostWithoutAnIdIsNeverJournaled) {
    Post post;
    post.id = u"P1"_qs;
    post.updatedBy = u"eski"_qs;
    server.seed("/cms-client-post", {Json{{"id", "P1"}}});
    runCoroutine(posts.put(post));
    // The record arrives with "eski" as its editor, and the session's username replaces it before
    // sending.
    EXPECT_EQ(server.lastRequest().json()["updatedBy"], "ayse");
    EXPECT_TRUE(server.lastRequest().json().contains("updateTime"));

    server.stop();
    EXPECT_ANY_THROW(runCoroutine(posts.put(Post{})));
    EXPECT_TRUE(commands(journal()).empty());
    // Nothing here puts a post into the box by hand, so P1 got there through the successful put.
    // The failed one added no row without an id.
    EXPECT_EQ(storedIds(businessBox("posts")), std::vector<std::string>{"P1"});
}

TEST_F(CmsServices, WithoutABusinessTheBoxStoresErrorReachesTheCaller) {
    // Without a business there is no box to fall back to. Once the server is gone too, the read
    // has no source left, and the storage error must surface rather than turn into an empty list.
    session.businessId = std::nullopt;
    server.stop();
    try {
        runCoroutine(sites.grid(RequestGrid{}));
        FAIL() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what())
                      .find("Box not found. Did you forget to call Quorv.openBox()?"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(CmsServices, AJournaledPostIsReplayedToItsPath) {
    {
        // The short limit lives only in this block. It makes the hanging post fail quickly and is
        // gone before the replay, which then runs under the usual limits.
        Timeouts limits;
        limits.httpRequest = kShortTimeout;
        ScopedTimeouts shorter(limits);
        server.script("POST", "/cms-client-post", ScriptedResponse::hang());
        Post post;
        post.id = u"P7"_qs;
        post.title = u"Kahve"_qs;
        runCoroutine(posts.post(post));
    }
    ASSERT_EQ(commands(journal()).size(), 1u);
    GlobalSyncService sync{session};
    // The service is initialised before synchronize() is called, with the command already in the
    // journal.
    sync.onInit();
    runCoroutine(sync.synchronize());
    const auto sent = server.requestsTo("POST", "/cms-client-post");
    // The hung attempt was recorded as well, so sent[0] is the original request and sent[1] the
    // replay. The replay must carry the same title and the business header, and its command leaves
    // the journal once the server has accepted it.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].json()["title"], "Kahve");
    EXPECT_EQ(sent[1].header("businessId"), "b1");
    EXPECT_TRUE(commands(journal()).empty());
}

}  // namespace
