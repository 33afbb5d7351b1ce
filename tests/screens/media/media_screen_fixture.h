// The file screens against the test server: a session with a corporation
// and a business selected, the library's controller registered, opened links
// caught, every message bar logged and motion instant.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QWidget>

#include "controllers/media/media_controller.h"
#include "support/recording_url_opener.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"
#include "support/test_server_fixture.h"
#include "widgets/dialog_host.h"
#include "widgets/overlay_dialog.h"

inline Json mediaFileJson(const QString& id, const QString& name,
                          const QString& visibility = QStringLiteral("PRIVATE")) {
    return {{"id", id.toStdString()},
            {"originalName", name.toStdString()},
            {"seafilePath", QString(QStringLiteral("/c1/") + name).toStdString()},
            {"fileSize", 1536},
            {"visibility", visibility.toStdString()}};
}

class MediaScreenTest : public TestServerFixture, protected ScreenTestWindow {
protected:
    MediaScreenTest() : ScreenTestWindow(1100, 800) {
        session.token = QStringLiteral("t0k");
        session.corporationId = QStringLiteral("c1");
        session.businessId = QStringLiteral("b1");
    }

    QStringList bars() { return snackBarLog(&window); }

    // The controller is destroyed before the window: a library load still on its
    // way would otherwise resume into it during the next test of the process.
    void TearDown() override {
        waitUntil([&] { return !controller.isLoading.get(); });
        for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            delete child;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    MediaController controller{session};
    Registry::ScopedOverride<MediaController> controllerOverride{controller};
    RecordingUrlOpener opener;
    Registry::ScopedOverride<ExternalUrlOpener> openerOverride{opener};
};
