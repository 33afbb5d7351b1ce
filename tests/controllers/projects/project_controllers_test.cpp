// The software-project records, their controllers and rights, against the
// test application server with real boxes.

#include "controllers/projects/project_controllers.h"

#include <gtest/gtest.h>

#include <functional>

#include "services/projects/project_authz.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "util/registry.h"

namespace {

// --- records ------------------------------------------------------------------

TEST(ProjectRecords, StatusLabelsCallOnlyAnArchivedProjectArchived) {
    // The comparison is exact: lower-case "arsiv" and the unknown "PAUSED" count as active, just
    // like a missing, null or empty status.
    const struct {
        const char* json;
        const char* label;
    } cases[] = {
        {R"({})", "Aktif"},
        {R"({"status": null})", "Aktif"},
        {R"({"status": ""})", "Aktif"},
        {R"({"status": "PAUSED"})", "Aktif"},
        {R"({"status": "arsiv"})", "Aktif"},
        {R"({"status": "ARSIV"})", "Arşiv"},
    };
    for (const auto& c : cases) {
        const SoftwareProject project = SoftwareProject::fromJson(Json::parse(c.json));
        EXPECT_EQ(ProjectStatus::label(project.status()), QString::fromUtf8(c.label)) << c.json;
    }
}

TEST(ProjectRecords, APasswordIsWrittenOnlyWhenTypedAndTheStoredFlagAlways) {
    // Only the JSON boolean true sets the flag; the text "true" and the number 1 read as false
    // without an error. An empty password is dropped on writing, so a form left blank does not
    // send one, while hasPassword is written even when false.
    const struct {
        const char* json;
        bool hasPassword;
        const char* written;  // the own fields toJson writes
    } cases[] = {
        {R"({"hasPassword": true})", true, R"({"hasPassword":true})"},
        {R"({"hasPassword": "true"})", false, R"({"hasPassword":false})"},
        {R"({"hasPassword": 1})", false, R"({"hasPassword":false})"},
        {R"({"hasPassword": null})", false, R"({"hasPassword":false})"},
        {R"({})", false, R"({"hasPassword":false})"},
        {R"({"password": ""})", false, R"({"hasPassword":false})"},
        {R"({"password": "s3cret", "hasPassword": true})", true,
         R"({"password":"s3cret","hasPassword":true})"},
        {R"({"name": "Prod", "password": "", "hasPassword": true})", true,
         R"({"name":"Prod","hasPassword":true})"},
    };
    for (const auto& c : cases) {
        const ProjectEnvironment environment = ProjectEnvironment::fromJson(Json::parse(c.json));
        EXPECT_EQ(environment.hasPassword(), c.hasPassword) << c.json;
        EXPECT_EQ(environment.toJson(), Json::parse(c.written)) << c.json;
        // Dependencies go through the same rows, so the two record types must keep the same
        // password rules.
        const ProjectDependency dependency = ProjectDependency::fromJson(Json::parse(c.json));
        EXPECT_EQ(dependency.hasPassword(), c.hasPassword) << c.json;
        EXPECT_EQ(dependency.toJson(), Json::parse(c.written)) << c.json;
    }
}

TEST(ProjectRecords, AHistoryDateListIsWrittenBackAsADayText) {
    // The date arrives as a list of year, month and day and leaves as a zero-padded text: [2026,
    // 3, 1] becomes "2026-03-01". Without a date the key is left out altogether, not written as
    // null.
    const ProjectHistoryEntry entry = ProjectHistoryEntry::fromJson(
        Json::parse(R"({"id": "h1", "projectId": "p1", "entryDate": [2026, 3, 1],
                        "content": "- sürüm 2.1"})"));
    EXPECT_EQ(entry.toJson()["entryDate"], "2026-03-01");
    EXPECT_FALSE(ProjectHistoryEntry::fromJson(Json::parse(R"({"content": "x"})"))
                     .toJson()
                     .contains("entryDate"));
}

// Text fields are strict, unlike hasPassword above: a number, object, boolean or list in their
// place throws instead of being converted or skipped.
TEST(ProjectRecords, ATextFieldOfAnotherKindFailsTheRead) {
    const struct {
        std::function<void(const Json&)> read;
        const char* json;
    } cases[] = {
        {[](const Json& j) { SoftwareProject::fromJson(j); }, R"({"description": 1})"},
        {[](const Json& j) { ProjectEnvironment::fromJson(j); }, R"({"projectId": {"id": "p1"}})"},
        {[](const Json& j) { ProjectDependency::fromJson(j); }, R"({"type": false})"},
        {[](const Json& j) { ProjectDependency::fromJson(j); }, R"({"password": 1234})"},
        {[](const Json& j) { ProjectFaq::fromJson(j); }, R"({"question": ["a"]})"},
    };
    for (const auto& c : cases) {
        // Each text in the table is valid JSON, so the exception comes from reading the record and
        // not from the parse inside the macro.
        EXPECT_ANY_THROW(c.read(Json::parse(c.json))) << c.json;
    }
}

TEST(ProjectRecords, DependencyTypesAreLabelledAndAnUnknownOneShowsItsCode) {
    QStringList codes;
    for (const ProjectDependencyType& type : ProjectDependencyType::all()) {
        codes.append(type.code);
    }
    // Compared as an ordered list, so moving a type fails here just as adding or removing one
    // does.
    EXPECT_EQ(codes, (QStringList{"DB", "REDIS", "RABBITMQ", "KAFKA", "MONGODB", "ELASTICSEARCH",
                                  "S3", "SMTP", "API", "OTHER"}));
    EXPECT_EQ(ProjectDependencyType::labelOf(u"DB"_qs), u"Veritabanı"_qs);
    EXPECT_EQ(ProjectDependencyType::labelOf(u"S3"_qs), u"S3 / MinIO"_qs);
    EXPECT_EQ(ProjectDependencyType::labelOf(u"API"_qs), u"Harici API"_qs);
    // A code outside the list is shown as it stands, so such a record stays readable. Only a
    // missing type gives the dash.
    EXPECT_EQ(ProjectDependencyType::labelOf(u"CUSTOM"_qs), u"CUSTOM"_qs);
    EXPECT_EQ(ProjectDependencyType::labelOf(std::nullopt), u"-"_qs);
}

// --- rights -------------------------------------------------------------------

class ProjectAuthzTest : public TestServerFixture {};

TEST_F(ProjectAuthzTest, EditorsEditAdminsDeleteAndOnlyInTheirBusiness) {
    // A group path names the business, the module and the role, and all three must fit. Editor
    // gives editing only, Admin gives deleting too. The plain admin role needs no group and holds
    // even when the record has no business, where a group right does not.
    const struct {
        const char* name;
        QStringList groups;
        QStringList roles;
        std::optional<QString> business;
        bool edits;
        bool deletes;
    } cases[] = {
        {"editor", {u"/BUSINESS_b1/ProjectManager/Editor"_qs}, {}, u"b1"_qs, true, false},
        {"admin", {u"/BUSINESS_b1/ProjectManager/Admin"_qs}, {}, u"b1"_qs, true, true},
        {"another role", {u"/BUSINESS_b1/ProjectManager/Viewer"_qs}, {}, u"b1"_qs, false, false},
        {"another module", {u"/BUSINESS_b1/InsuranceManager/Admin"_qs}, {}, u"b1"_qs, false,
         false},
        {"another business", {u"/BUSINESS_b1/ProjectManager/Admin"_qs}, {}, u"b2"_qs, false,
         false},
        {"no business", {u"/BUSINESS_b1/ProjectManager/Editor"_qs}, {}, std::nullopt, false,
         false},
        {"administrator", {}, {u"admin"_qs}, std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        // The whole permission set is replaced for each row, so no right carries over from the row
        // before.
        session.currentPermissions = UserPermissions::fromClaims(c.groups, c.roles);
        EXPECT_EQ(ProjectAuthz::canEdit(c.business), c.edits) << c.name;
        EXPECT_EQ(ProjectAuthz::canDelete(c.business), c.deletes) << c.name;
    }
}

// --- controllers ----------------------------------------------------------------

void projectControllersGone() {
    Registry& registry = Registry::global();
    registry.remove<SoftwareProjectController>();
    registry.remove<ProjectEnvironmentController>();
    registry.remove<ProjectHistoryController>();
    registry.remove<ProjectDependencyController>();
    registry.remove<ProjectFaqController>();
}

TEST(ProjectControllerRegistration, RegisteringTwiceKeepsTheFirstSet) {
    projectControllersGone();
    registerProjectControllers();
    Registry& registry = Registry::global();
    SoftwareProjectController* projects = registry.tryFind<SoftwareProjectController>();
    ProjectFaqController* faqs = registry.tryFind<ProjectFaqController>();
    // These must stop the test: with null pointers the comparisons after the second registration
    // would hold as null equal to null and prove nothing.
    ASSERT_NE(projects, nullptr);
    ASSERT_NE(faqs, nullptr);
    EXPECT_TRUE(registry.has<ProjectEnvironmentController>());
    EXPECT_TRUE(registry.has<ProjectHistoryController>());
    EXPECT_TRUE(registry.has<ProjectDependencyController>());
    registerProjectControllers();
    // The same address means the second call left the registered object in place, so pointers
    // already handed out, and what the controller has loaded, stay valid.
    EXPECT_EQ(registry.tryFind<SoftwareProjectController>(), projects);
    EXPECT_EQ(registry.tryFind<ProjectFaqController>(), faqs);
    projectControllersGone();
}

class ProjectControllerTest : public OfflineFixture {
protected:
    void SetUp() override { signIn(); }

    // name is a Json rather than a text so that a row can carry a null name, which Json() gives.
    static Json environmentRow(const char* id, const char* projectId, Json name) {
        return Json{{"id", id},          {"businessId", "b1"}, {"passive", false},
                    {"projectId", projectId}, {"name", std::move(name)}};
    }
};

TEST_F(ProjectControllerTest, EachListAsksItsResourceInItsOrder) {
    SoftwareProjectController projects;
    ProjectEnvironmentController environments;
    ProjectHistoryController history;
    ProjectDependencyController dependencies;
    ProjectFaqController faqs;
    // Each grid is awaited once with no extra filters, so exactly one request per path is expected
    // below and its sorting is the controller's own default.
    runCoroutine(projects.grid(nullptr, {}));
    runCoroutine(environments.grid(nullptr, {}));
    runCoroutine(history.grid(nullptr, {}));
    runCoroutine(dependencies.grid(nullptr, {}));
    runCoroutine(faqs.grid(nullptr, {}));
    // History is the one list sorted downwards, by entry date, so the latest entry comes first.
    // Questions go by creation time, and the other three by name.
    const struct {
        const char* path;
        const char* sortField;
        int order;
    } cases[] = {
        {"/software-project/grid", "name", 1},   {"/project-environment/grid", "name", 1},
        {"/project-history/grid", "entryDate", -1}, {"/project-dependency/grid", "name", 1},
        {"/project-faq/grid", "createTime", 1},
    };
    for (const auto& c : cases) {
        const auto asked = server.requestsTo("POST", c.path);
        // Must stop the test on a mismatch, because front() on an empty list has no element to
        // read.
        ASSERT_EQ(asked.size(), 1u) << c.path;
        EXPECT_EQ(asked.front().json()["sortField"], c.sortField) << c.path;
        EXPECT_EQ(asked.front().json()["sortOrder"], c.order) << c.path;
    }
}

TEST_F(ProjectControllerTest, NameOfReadsOnlyTheListedEnvironmentsOfTheLastLoad) {
    server.seed("/project-environment", {environmentRow("e1", "p1", "Prod"),
                                         environmentRow("e2", "p1", Json()),
                                         environmentRow("e9", "p2", "Başka Test")});
    ProjectEnvironmentController environments;
    EXPECT_EQ(environments.nameOf(u"e1"_qs), u"-"_qs);  // nothing loaded: never loads itself
    // The filter keeps the load to project p1, so e1 and e2 are listed and e9 is not, although the
    // server holds it with a name.
    runCoroutine(environments.grid(nullptr, {{"projectId", "equal", {"p1"}}}));
    const struct {
        std::optional<QString> id;
        const char* name;
    } cases[] = {
        {u"e1"_qs, "Prod"},
        {u"e2"_qs, "-"},  // listed without a name
        {u"e9"_qs, "-"},  // another project's environment
        {u"nope"_qs, "-"},
        {std::nullopt, "-"},
    };
    // nameOf is a plain call that answers from the loaded list, so a null name, an id outside the
    // list and no id at all give the same dash. A caller cannot tell "not loaded" from "has no
    // name" by it.
    for (const auto& c : cases) {
        EXPECT_EQ(environments.nameOf(c.id), QString::fromUtf8(c.name))
            << c.id.value_or(u"none"_qs).toStdString();
    }
}

}  // namespace
