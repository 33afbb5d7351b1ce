// The content screens' services and controllers in the registry over a
// signed-in record page fixture, with the file dialogs and the link opener
// scripted.
#pragma once

#include <QComboBox>

#include "../record_page_fixture.h"
#include "cms_services_in_registry.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "services/cms/post_service.h"
#include "support/gtest_printers.h"
#include "support/recording_file_dialogs.h"
#include "support/recording_url_opener.h"
#include "support/snack_bar_recorder.h"

inline Json cmsSiteRow(const char* id, const char* name, bool passive = false) {
    Json row{{"id", id}, {"passive", passive}};
    if (name) {
        row["siteName"] = name;
    }
    return row;
}

class CmsRecordPageTest : public RecordPageTest {
protected:
    void SetUp() override {
        RecordPageTest::SetUp();
        snacks = std::make_unique<SnackBarRecorder>(&window);
    }

    // Chooses the entry with that text as a user would.
    static void choose(QComboBox* box, const QString& text) {
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
        QApplication::processEvents();
    }

    // The `method` requests under `prefix`, the list's `grid` loads left out.
    std::vector<RecordedRequest> writesUnder(const char* method, const char* prefix,
                                             const char* grid) const {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& request : server.requests()) {
            if (request.method == method && request.path.rfind(prefix, 0) == 0 &&
                request.path != grid) {
                found.push_back(request);
            }
        }
        return found;
    }

    CmsServicesInRegistry cmsServices;
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> fileDialogsIn{fileDialogs};
    RecordingUrlOpener urls;
    Registry::ScopedOverride<ExternalUrlOpener> urlsIn{urls};
    std::unique_ptr<SnackBarRecorder> snacks;
};
