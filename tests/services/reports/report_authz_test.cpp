// The report folders' rights, read from the session's group paths.

#include "services/reports/report_authz.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "controllers/reports/report_folder_controller.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "services/core/auth_service.h"
#include "services/core/scoped_auth_registration.h"
#include "services/reports/report_folder_service.h"
#include "support/gtest_printers.h"

namespace {

// One case: the claims put into the session, the folder asked about, and the expected answers.
// `passes` holds one digit per right, so "101" means edit and access without administer.
struct AuthzRow {
    std::string name;
    QStringList groups;
    QStringList roles;
    std::optional<QString> folderId;
    std::optional<QString> role;
    const char* passes;  // edit, administer, access
};

class ReportAuthzTable : public ::testing::TestWithParam<AuthzRow> {
protected:
    void SetUp() override {
        const AuthzRow& row = GetParam();
        // The raw paths and the permissions derived from the same claims are separate session
        // fields, so both are set from one row to keep them in agreement.
        session.groups.set(std::vector<QString>(row.groups.begin(), row.groups.end()));
        session.permissions.set(UserPermissions::fromClaims(row.groups, row.roles));
    }

    // Declaration order matters: the preferences need the directory's path, the session needs both
    // stores, and the registration refers to the session. Destruction runs in reverse, so the
    // registration ends before its session.
    QTemporaryDir folder;
    QSettingsPreferences preferences{folder.filePath("prefs.ini")};
    MemorySecureStore secureStore;
    AuthService session{secureStore, preferences};
    ScopedAuthRegistration registration{session};
};

TEST_P(ReportAuthzTable, ReadsTheFirstPathOfTheFolderExactly) {
    const AuthzRow& row = GetParam();
    EXPECT_EQ(ReportAuthz::roleForFolder(row.folderId), row.role);
    QString passes;
    // The order of this list fixes which digit of `passes` belongs to which right.
    for (bool pass : {ReportAuthz::canEditFolder(row.folderId),
                      ReportAuthz::canAdminFolder(row.folderId),
                      ReportAuthz::canAccessFolder(row.folderId)}) {
        passes += pass ? u'1' : u'0';
    }
    EXPECT_EQ(passes, QString::fromLatin1(row.passes));
}

// The first matching path decides: Viewer ahead of Admin gives "001". The rest of the path is the
// role, compared exactly, so "Admin/x" and "admin" grant access only. F10 does not match F1. The
// global role has no such case rule: "admin" and "ADMIN" both give "111" while the folder role
// stays empty.
INSTANTIATE_TEST_SUITE_P(
    , ReportAuthzTable,
    ::testing::Values(
        AuthzRow{"ViewerBeforeAdmin",
                 {"/REPORTFOLDER_F1/Viewer", "/REPORTFOLDER_F1/Admin"},
                 {},
                 "F1",
                 "Viewer",
                 "001"},
        AuthzRow{"Editor", {"/REPORTFOLDER_F1/Editor"}, {}, "F1", "Editor", "101"},
        AuthzRow{"Admin", {"/BUSINESS_b1/ReportManager/Viewer", "/REPORTFOLDER_F1/Admin"}, {},
                 "F1", "Admin", "111"},
        AuthzRow{"RoleWithMoreBelow", {"/REPORTFOLDER_F2/Admin/x"}, {}, "F2", "Admin/x", "001"},
        AuthzRow{"LowerCaseAdmin", {"/REPORTFOLDER_F1/admin"}, {}, "F1", "admin", "001"},
        AuthzRow{"CustomRole", {"/REPORTFOLDER_F1/Custom"}, {}, "F1", "Custom", "001"},
        AuthzRow{"ParentGrantsNothingBelow", {"/REPORTFOLDER_P/Admin"}, {}, "C", std::nullopt,
                 "000"},
        AuthzRow{"AnotherFolderSharingThePrefix", {"/REPORTFOLDER_F10/Admin"}, {}, "F1",
                 std::nullopt, "000"},
        AuthzRow{"EmptyFolderId", {"/REPORTFOLDER_/Admin"}, {}, "", std::nullopt, "000"},
        AuthzRow{"GlobalAdminWithoutPaths", {}, {"admin"}, "F1", std::nullopt, "111"},
        AuthzRow{"GlobalAdminWithoutFolder", {}, {"ADMIN"}, std::nullopt, std::nullopt, "111"}),
    [](const auto& row) { return row.param.name; });

// Deriving gives a suite name of its own, so the rows of the table above do not run here.
class ReportRootRights : public ReportAuthzTable {};

TEST_P(ReportRootRights, OnlyAGlobalAdministratorAddsDefinitionsAtTheRoot) {
    ReportFolderService service;
    ReportFolderController controller(service);
    const AuthzRow& row = GetParam();
    EXPECT_EQ(controller.canCreateDefinitionIn(std::nullopt), ReportAuthz::isGlobalAdmin());
    // Only the first digit, the right to edit, is read, which is why these rows carry a single
    // character.
    EXPECT_EQ(controller.canCreateDefinitionIn(ReportFolder{.id = row.folderId}),
              row.passes[0] == '1');
}

INSTANTIATE_TEST_SUITE_P(
    , ReportRootRights,
    ::testing::Values(AuthzRow{"FolderAdmin", {"/REPORTFOLDER_F1/Admin"}, {}, "F1", "Admin", "1"},
                      AuthzRow{"GlobalAdmin", {}, {"admin"}, "F1", std::nullopt, "1"}),
    [](const auto& row) { return row.param.name; });

}  // namespace
