// A signed-in administrator against the test server, with real boxes, the
// administration services and controllers registered as start-up registers
// them, a window to put a screen in, every message bar logged, and motion
// instant.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include <memory>

#include "controllers/admin/keycloak_backfill_controller.h"
#include "controllers/admin/maintenance_log_controller.h"
#include "controllers/admin/maintenance_task_controller.h"
#include "services/admin/keycloak_backfill_service.h"
#include "services/admin/maintenance_log_service.h"
#include "services/admin/maintenance_task_service.h"
#include "support/offline_fixture.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_recorder.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"

class AdminScreenTest : public OfflineFixture, protected ScreenTestWindow {
protected:
    AdminScreenTest() : ScreenTestWindow(1200, 900) {
        signIn();
        // Replaces the permissions after signing in. A test can set others before it opens its
        // screen, as the one about the repair cards does.
        session.currentPermissions = UserPermissions::fromClaims({}, {QStringLiteral("admin")});
    }

    // A failed check leaves only this helper, so the calling test goes on with the failure
    // recorded. Events are processed once after the click; slower results need waitUntil.
    static void press(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        button->click();
        QCoreApplication::processEvents();
    }

    // The path is compared whole: a POST to "/maintenance-task/grid" does not count for
    // "/maintenance-task".
    size_t requestsTo(const std::string& method, const std::string& path) const {
        return server.requestsTo(method, path).size();
    }

    SnackBarRecorder bars{&window};
    // Members are built in this order and destroyed in reverse, so the services outlive the
    // controllers made from them.
    MaintenanceTaskService taskService;
    MaintenanceLogService logService;
    KeycloakBackfillService repairService;
    MaintenanceTaskController tasks{taskService};
    MaintenanceLogController logs{logService};
    KeycloakBackfillController repairs{repairService};
    // Declared after the controllers, so each override ends before the controller it points to is
    // destroyed.
    Registry::ScopedOverride<MaintenanceTaskController> tasksOverride{tasks};
    Registry::ScopedOverride<MaintenanceLogController> logsOverride{logs};
    Registry::ScopedOverride<KeycloakBackfillController> repairsOverride{repairs};
};
