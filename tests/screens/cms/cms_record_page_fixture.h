// The content screens' services and controllers in the registry over a
// signed-in record page fixture, with the file dialogs and the link opener
// scripted.
#pragma once

#include <QComboBox>

#include "../record_page_fixture.h"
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

    SiteConfigService siteService;
    SiteCategoryService categoryService;
    PostService postService;
    Registry::ScopedOverride<SiteConfigService> sitesIn{siteService};
    Registry::ScopedOverride<SiteCategoryService> categoriesIn{categoryService};
    Registry::ScopedOverride<PostService> postsIn{postService};
    RecordingFileDialogs fileDialogs;
    Registry::ScopedOverride<FileDialogs> fileDialogsIn{fileDialogs};
    RecordingUrlOpener urls;
    Registry::ScopedOverride<ExternalUrlOpener> urlsIn{urls};
    std::unique_ptr<SnackBarRecorder> snacks;
};
