// The employee form's terminal-role section against the test application
// server with real boxes: its rows and names, the add dialog, the removal
// with the server out of reach, and the cached roles behind a refusal.

#include "widgets/personnel/device_role_assignment_widget.h"

#include <QApplication>
#include <QComboBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "controllers/personnel/employee_device_role_controller.h"
#include "controllers/personnel/pdks_device_controller.h"
#include "support/gtest_printers.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/snack_bar_log.h"
#include "widgets/admin/admin_dialog.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/app_button.h"
#include "widgets/app_dropdown_field.h"
#include "widgets/dialog_host.h"
#include "widgets/elided_label.h"

namespace {

// A null `deviceId` leaves the field unset in the record, which is how a role without a terminal
// is made. Building through the model and `toJson()` keeps the JSON keys the same as those the
// application itself reads and writes.
Json sectionRole(const char* id, const char* deviceId, const char* role = "USER") {
    EmployeeDeviceRole made{.id = QString::fromLatin1(id),
                            .employeeId = u"e1"_qs,
                            .role = QString::fromLatin1(role)};
    if (deviceId) {
        made.deviceId = QString::fromLatin1(deviceId);
    }
    return made.toJson();
}

// Holds the section in a real window, with its own controllers over the offline fixture's server
// and boxes. A test seeds the server, may call `loadDevices()`, then calls `open()` once and reads
// the result through `rows()`. The section uses `roles` and `devices` by reference, so it has to
// be deleted while both still exist.
class DeviceRoleSection : public OfflineFixture {
protected:
    void SetUp() override {
        signIn();
        window.resize(800, 600);
        new QVBoxLayout(&window);
        window.show();
        // This is the only terminal on the server, so index 0 of the terminal dropdown means "d1"
        // in the tests below.
        server.seed("/pdks-device", {Json{{"id", "d1"}, {"deviceName", "Ana Giriş"},
                                          {"businessId", "b1"}, {"passive", false}}});
    }
    void TearDown() override {
        // A role load still running would come back to a deleted section, so it is left to end
        // first.
        EXPECT_TRUE(waitUntil([this] { return !roles.isLoading(); }));
        if (DialogHost* host = DialogHost::of(&window)) {
            for (OverlayDialog* dialog : host->dialogs()) {
                delete dialog;
            }
        }
        // The window owns the section too, but as the first member it is destroyed last, after the
        // controllers. Deleting the section here takes it out of the window in time; for a test
        // that never made one the pointer is null and nothing happens.
        delete section;
        QApplication::processEvents();
    }

    // Fills the device controller before the section exists. Tests that leave this out start with
    // the terminals unread.
    void loadDevices() { runCoroutine(devices.grid(&window)); }
    DeviceRoleAssignmentWidget* open() {
        section = new DeviceRoleAssignmentWidget(u"e1"_qs, roles, devices);
        window.layout()->addWidget(section);
        // The roles and the terminals are read separately, and row titles need both, so both must
        // have ended before the rows are looked at.
        EXPECT_TRUE(
            waitUntil([this] { return !roles.isLoading() && section->terminalsLoaded(); }));
        QApplication::processEvents();
        return section;
    }
    // Gives each visible row as "title=role", for example "Ana Giriş=Yönetici". Hidden rows are
    // left out, so a row that is only hidden counts as gone.
    QStringList rows() const {
        QStringList shownRows;
        for (QWidget* row : section->findChildren<QWidget*>(QStringLiteral("deviceRoleRow"))) {
            if (!row->isHidden()) {
                shownRows.append(
                    row->findChild<ElidedLabel*>(QStringLiteral("deviceRoleTitle"))->text() +
                    u'=' + row->findChild<ElidedLabel*>(QStringLiteral("deviceRoleLabel"))->text());
            }
        }
        return shownRows;
    }
    template <typename Dialog>
    Dialog* waitForTop() {
        // The outcome of the wait is dropped; the cast below gives null when the top dialog is of
        // another type, so callers have to check the pointer.
        waitUntil([this] {
            DialogHost* host = DialogHost::of(&window);
            return host && qobject_cast<Dialog*>(host->top());
        });
        return qobject_cast<Dialog*>(DialogHost::of(&window)->top());
    }
    bool noMessage() { return snackBarLog(&window).isEmpty(); }

    // Members are destroyed in reverse order: each controller goes before the service it refers
    // to, and the window goes last.
    QWidget window;
    EmployeeDeviceRoleService roleService;
    EmployeeDeviceRoleController roles{roleService};
    PdksDeviceService deviceService;
    PdksDeviceController devices{deviceService};
    DeviceRoleAssignmentWidget* section = nullptr;
};

TEST_F(DeviceRoleSection, WithoutRolesItSaysSo) {
    open();
    auto* none = section->findChild<ElidedLabel*>(QStringLiteral("noDeviceRoles"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->text(), "Henüz rol atanmadı.");
}

TEST_F(DeviceRoleSection, TerminalsAreNamedFromTheListedOnesElseByTheirId) {
    // One role for each way of naming: d1 is among the listed terminals and shows its name, d9 is
    // not and shows its id, and r3 has no terminal at all and shows "?".
    server.seed("/employee-device-role",
                {sectionRole("r1", "d1", "MANAGER"), sectionRole("r2", "d9"), sectionRole("r3", nullptr)});
    loadDevices();
    open();
    EXPECT_EQ(rows(), (QStringList{"Ana Giriş=Yönetici", "d9=Kullanıcı", "?=Kullanıcı"}));
}

TEST_F(DeviceRoleSection, AssignWithoutATerminalSendsNothingAndTheRoleStartsAtManager) {
    loadDevices();
    open();
    section->showAddDialog();
    auto* dialog = waitForTop<AdminDialog>();
    ASSERT_NE(dialog, nullptr);
    auto* roleField = dialog->findChild<AppDropdownField*>(QStringLiteral("roleField"));
    EXPECT_EQ(roleField->comboBox()->currentText(), "Yönetici");
    // Nothing is chosen as terminal yet, so this press must leave the dialog open and post
    // nothing.
    dialog->findChild<AppButton*>(QStringLiteral("roleAssign"))->click();
    QApplication::processEvents();
    EXPECT_FALSE(dialog->isDismissed());
    EXPECT_TRUE(server.requestsTo("POST", "/employee-device-role/assign").empty());

    dialog->findChild<AppDropdownField*>(QStringLiteral("roleDeviceField"))
        ->comboBox()
        ->setCurrentIndex(0);
    dialog->findChild<AppButton*>(QStringLiteral("roleAssign"))->click();
    ASSERT_TRUE(waitUntil([this] { return rows() == QStringList{"Ana Giriş=Yönetici"}; }));
    // Index 0 is this second press, since the first one posted nothing. The role was never
    // touched, so the preset "Yönetici" has to travel as "MANAGER".
    const Json sent = server.requestsTo("POST", "/employee-device-role/assign").at(0).json();
    EXPECT_EQ(sent["deviceId"], "d1");
    EXPECT_EQ(sent["role"], "MANAGER");
    EXPECT_EQ(sent["employeeId"], "e1");
}

TEST_F(DeviceRoleSection, AddAskedForDuringTheFirstReadOpensOnceItEnds) {
    // Built by hand instead of through `open()`, which would wait for the very read this test
    // needs to find unfinished.
    section = new DeviceRoleAssignmentWidget(u"e1"_qs, roles, devices);
    window.layout()->addWidget(section);
    ASSERT_FALSE(section->terminalsLoaded());
    // Pressed twice while the terminals are still out.
    section->showAddDialog();
    section->showAddDialog();
    auto* dialog = waitForTop<AdminDialog>();
    ASSERT_NE(dialog, nullptr);
    QComboBox* choices =
        dialog->findChild<AppDropdownField*>(QStringLiteral("roleDeviceField"))->comboBox();
    ASSERT_EQ(choices->count(), 1);
    EXPECT_EQ(choices->itemText(0), "Ana Giriş");
    // Lets a second dialog appear, if the second press had queued one, before they are counted.
    // The single grid request shows that the presses started no further read of the terminals.
    QApplication::processEvents();
    EXPECT_EQ(DialogHost::of(&window)->dialogs().size(), 1);
    EXPECT_EQ(server.requestsTo("POST", "/pdks-device/grid").size(), 1u);
}

// Adds the removal as a user would do it offline. The list has to be open and loaded before the
// helper is called, because the helper stops the server for the rest of the test.
class DeviceRoleRemoval : public DeviceRoleSection {
protected:
    // Removes the listed role `id` with the server out of reach, answering "Kaldır".
    void removeOffline(const char* id) {
        EmployeeDeviceRole listed;
        for (const EmployeeDeviceRole& role : roles.roles.items()) {
            if (role.id == QString::fromLatin1(id)) {
                listed = role;
            }
        }
        server.stop();
        // The task is started but not yet waited for: it halts at the question, which has to be
        // answered from here. Running it to its end before the click would wait for an answer that
        // never comes.
        QCoro::Task<> removing = section->confirmRemove(listed);
        auto* question = waitForTop<ConfirmDialog>();
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->textLabel()->text(),
                  "\"Ana Giriş\" cihazındaki rol kaldırılacak. Emin misiniz?");
        question->confirmButton()->click();
        runCoroutine(std::move(removing));
        QApplication::processEvents();
    }
};

TEST_F(DeviceRoleRemoval, ACachedRoleLeavesAtOnceAndItsDeleteWaits) {
    server.seed("/employee-device-role", {sectionRole("r1", "d1"), sectionRole("r2", "d1")});
    loadDevices();
    open();
    ASSERT_EQ(rows().size(), 2);
    // Copied beforehand because the removal takes the record out of the box. The queued DELETE
    // must carry this same content.
    const Json cached = *stored(businessBox("employee_device_roles"), "r1");
    removeOffline("r1");
    EXPECT_EQ(rows().size(), 1);
    // Both rows read the same, as both roles are for d1, so only the ids left in the box tell
    // which role went.
    EXPECT_EQ(storedIds(businessBox("employee_device_roles")), std::vector<std::string>{"r2"});
    const auto queued = commands(businessBox("sync_journal"));
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->action(), "DELETE");
    EXPECT_EQ(queued[0]->data(), cached);
}

TEST_F(DeviceRoleRemoval, AnUncachedRoleStaysWithoutAWord) {
    server.seed("/employee-device-role", {sectionRole("r1", "d1")});
    loadDevices();
    open();
    ASSERT_EQ(rows().size(), 1);
    // Listed, but no longer in the box.
    RecordBox(businessBox("employee_device_roles"),
              EntityService<EmployeeDeviceRole>::standardForms())
        .remove(u"r1"_qs);
    removeOffline("r1");
    // With no cached record to take back, the delete is neither queued nor applied to the list:
    // the row stays, the journal stays empty and no message is shown.
    EXPECT_EQ(rows().size(), 1);
    EXPECT_TRUE(commands(businessBox("sync_journal")).empty());
    EXPECT_TRUE(noMessage());
}

TEST_F(DeviceRoleSection, ARefusedListShowsTheCachedRolesWithoutAMessage) {
    // Put straight into the box and not seeded on the server, so the row can only come from the
    // cache once the read is refused with 403.
    putStored(businessBox("employee_device_roles"), {sectionRole("r1", "d1")});
    server.script("GET", "/employee-device-role/by-employee/e1",
                  ScriptedResponse::json(403, Json{{"message", "Yetkisiz"}}));
    loadDevices();
    open();
    EXPECT_EQ(rows(), QStringList{"Ana Giriş=Kullanıcı"});
    EXPECT_TRUE(noMessage());
}

}  // namespace
