// The content screens against the test server with real boxes: the site,
// category and post services and controllers registered as start-up does,
// opened links caught, every message bar logged and motion instant.
#pragma once

#include <QCoreApplication>
#include <QWidget>

#include "cms_services_in_registry.h"
#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "support/background_work.h"
#include "support/offline_fixture.h"
#include "support/recording_url_opener.h"
#include "support/run_coroutine.h"
#include "support/screen_window.h"
#include "support/snack_bar_log.h"

inline Json cmsSiteJson(const char* id, const char* name) {
    return {{"id", id}, {"passive", false}, {"siteName", name}, {"defaultAuthor", "Editör"}};
}

class CmsScreenTest : public OfflineFixture, protected ScreenTestWindow {
protected:
    CmsScreenTest() : ScreenTestWindow(1100, 800) { signIn(); }
    ~CmsScreenTest() override {
        server.releaseHeld();
        waitForBackgroundWork();
        // The screens go before the controllers they watch.
        qDeleteAll(window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
    }

    void seedSites(std::vector<Json> sites) { server.seed("/cms-client-site-config", std::move(sites)); }
    QStringList bars() { return snackBarLog(&window); }

    CmsServicesInRegistry cmsServices;
    SiteConfigController siteController;
    Registry::ScopedOverride<SiteConfigController> siteControllerIn{siteController};
    SiteCategoryController categoryController;
    Registry::ScopedOverride<SiteCategoryController> categoryControllerIn{categoryController};
    PostController postController;
    Registry::ScopedOverride<PostController> postControllerIn{postController};
    RecordingUrlOpener opener;
    Registry::ScopedOverride<ExternalUrlOpener> openerIn{opener};
};
