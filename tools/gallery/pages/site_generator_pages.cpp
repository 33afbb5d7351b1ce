// The site generator over two sites: the first chosen, its images listed and
// a rebuild started, so the status box and the image list both show.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QPointer>

#include "peers/test_app_server.h"
#include "screens/cms/static_site_generator_screen.h"
#include "services/cms/cms_services.h"
#include "util/registry.h"

namespace {

// Shows the site generator after a whole run: sites loaded, one chosen, its images listed and a
// build finished. The back end seeds two sites and the images of the first under this id, and
// driveGallerySiteGenerator() then chooses the site by the same id, so the two stay in step.
const char* const kGallerySiteId = "6b1f0c52-8f0e-4d7a-9a51-1c2e3f4a5b61";

struct GeneratorGalleryBackEnd {
    GeneratorGalleryBackEnd() {
        TestAppServer& server = galleryServer();
        server.seed("/cms-client-site-config",
                    {Json{{"id", kGallerySiteId}, {"passive", false}, {"siteName", "Anadolu Kahve"}},
                     Json{{"id", "0d9e7a34-2b6c-4f1e-8c3d-5a7b9c1d2e43"},
                          {"passive", false},
                          {"siteName", "Bodrum Butik Otel"}}});
        const std::string images = std::string("/images/") + kGallerySiteId;
        // The list is stored under a path ending in the site's id, and its entries are paths of
        // the form /images/<id>/logo.png. One of them is a stylesheet and not an image.
        server.seed(std::string("/cms-images/") + kGallerySiteId,
                    {images + "/vitrin.jpg", images + "/kavurma.jpg", images + "/logo.png",
                     images + "/css/site.css"});
        galleryBusinessBoxes();
        Registry& registry = Registry::global();
        // Services that another page has registered are kept.
        if (!registry.tryFind<SiteConfigService>()) {
            registry.put<SiteConfigService>(std::make_unique<SiteConfigService>());
        }
        if (!registry.tryFind<StaticSiteGeneratorService>()) {
            registry.put<StaticSiteGeneratorService>(
                std::make_unique<StaticSiteGeneratorService>());
        }
    }
};

QCoro::Task<> driveGallerySiteGenerator(QPointer<StaticSiteGeneratorScreen> screen) {
    co_await screen->loadSiteConfigs();
    // The screen can be destroyed while the coroutine is suspended. The QPointer turns null then,
    // so it is tested after each wait that is followed by a further use.
    if (!screen) {
        co_return;
    }
    screen->chooseSite(QString::fromLatin1(kGallerySiteId));
    co_await screen->listImages();
    if (screen) {
        co_await screen->generateSite();
    }
}

QWidget* buildSiteGenerator() {
    static GeneratorGalleryBackEnd backEnd;
    auto* screen = new StaticSiteGeneratorScreen;
    // The task is not awaited: the page is returned at once and the steps go on in the event loop.
    driveGallerySiteGenerator(screen);
    return screen;
}

// Waits for the build to end as well, so a status shown halfway through does not count.
bool siteGeneratorShown(QWidget* page) {
    auto* screen = qobject_cast<StaticSiteGeneratorScreen*>(page);
    return screen && screen->status() && !screen->images().isEmpty() && !screen->isBuilding() &&
           !screen->isLoadingSites();
}

const GalleryRegistration kSiteGenerator{
    {u"site-generator"_qs, u"Site generator with a status and a site's images"_qs,
     &buildSiteGenerator, QSize(1100, 1000)},
    &siteGeneratorShown};

}  // namespace

#endif
