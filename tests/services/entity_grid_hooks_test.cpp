// What a member of the entity-service family is told about a grid answer it
// could not use, and how its descriptor shapes the answer from the box.

#include <gtest/gtest.h>

#include "models/core/corporation.h"
#include "services/core/entity_service.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"

namespace {

// Notes in told, in call order, which of the two hooks the family called: one for a request
// without an answer, the other for an answer it would not use. The second keeps status and body,
// so a test can see that the hook gets the whole response.
class WatchedCorporations : public EntityService<Corporation> {
public:
    explicit WatchedCorporations(GridOptions offlineGrid = {})
        : EntityService({.path = QStringLiteral("/corporation"),
                         .boxName = QStringLiteral("corporations"),
                         .scope = BoxScope::User,
                         .entityType = QStringLiteral("Corporation"),
                         .offlineGrid = offlineGrid}) {}

    QStringList told;

protected:
    void gridRequestFailed(const QString&) override { told << QStringLiteral("failed"); }
    void gridAnswerRefused(const HResponse& answer) override {
        told << QStringLiteral("refused %1 %2").arg(answer.statusCode).arg(answer.text());
    }
};

// A missing name becomes "?" so that the list keeps its length and order.
std::vector<QString> corporationNames(const std::vector<Corporation>& corporations) {
    std::vector<QString> names;
    for (const Corporation& corporation : corporations) {
        names.push_back(corporation.name.value_or(u"?"_qs));
    }
    return names;
}

// The text goes into the filter as it stands; callers add their own % signs.
RequestGrid nameSearch(const char* text) {
    RequestGrid grid;
    grid.filters = {{"name", "like", {text}}};
    grid.sortField = "name";
    return grid;
}

class EntityGridHooks : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        putStored(userBox("corporations"),
                  {{{"id", "c1"}, {"name", "Alfa Gıda"}}, {{"id", "c2"}, {"name", "Beta Lojistik"}}});
    }
};

TEST_F(EntityGridHooks, EveryAnswerButASuccessIsToldBeforeTheBoxAnswers) {
    WatchedCorporations service;
    // The 503 is told once, with its body, and the caller still gets both boxed records.
    server.script("POST", "/corporation/grid",
                  ScriptedResponse::json(503, {{"message", "Bakımda"}}));
    EXPECT_EQ(corporationNames(runCoroutine(service.grid(nameSearch("a")))),
              (std::vector<QString>{"Alfa Gıda", "Beta Lojistik"}));
    EXPECT_EQ(service.told, QStringList{u"refused 503 {\"message\":\"Bakımda\"}"_qs});

    service.told.clear();
    // An empty list with status 200 is a usable answer: the two boxed records are not put in its
    // place and no hook is called.
    server.script("POST", "/corporation/grid", ScriptedResponse::json(200, Json::array()));
    EXPECT_TRUE(runCoroutine(service.grid(nameSearch("a"))).empty());
    EXPECT_TRUE(service.told.isEmpty());

    server.stop();
    // Both boxed names contain an "a", so the search finds two records offline.
    EXPECT_EQ(runCoroutine(service.grid(nameSearch("a"))).size(), 2u);
    EXPECT_EQ(service.told, QStringList{u"failed"_qs});
}

TEST_F(EntityGridHooks, TheDescriptorsGridOptionsShapeTheAnswerFromTheBox) {
    server.stop();
    WatchedCorporations standard;
    // Both services read the same box with the same filter, so the differing results below come
    // from this option alone: the text with a % between its words finds nothing by the standard
    // match and "Beta Lojistik" by the loose one.
    WatchedCorporations loose({.looseTextMatch = true});
    EXPECT_TRUE(runCoroutine(standard.grid(nameSearch("%beta%lojistik%"))).empty());
    EXPECT_EQ(corporationNames(runCoroutine(loose.grid(nameSearch("%beta%lojistik%")))),
              std::vector<QString>{"Beta Lojistik"});
}

}  // namespace
