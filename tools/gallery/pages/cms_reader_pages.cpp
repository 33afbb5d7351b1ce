// The content screens that read what the server gathered, over the demo
// seed: a site's statistics with the chart and cards, the link scan with its
// findings, the RSS reader with items (and with its busy dialog up), and the
// draft page of a reshared item.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QPointer>
#include <QTimer>

#include "controllers/cms/post_controller.h"
#include "controllers/cms/site_category_controller.h"
#include "controllers/cms/site_config_controller.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "screens/cms/link_check_screen.h"
#include "screens/cms/rss_draft_screen.h"
#include "screens/cms/rss_reader_screen.h"
#include "screens/cms/site_stats_screen.h"
#include "services/cms/cms_services.h"
#include "services/cms/post_service.h"
#include "util/registry.h"
#include "widgets/app_button.h"
#include "widgets/dialog_host.h"

namespace {

// Seeds the collections of the demo seed's `file` and makes the content
// controllers once.
void readerGallerySeed(const char* file) {
    TestAppServer& server = galleryServer();
    // The file is one JSON object whose keys are collection paths and whose values are arrays of
    // records.
    const Json collections = gallerySeed(DevSeed::folder() / "collections" / file);
    for (const auto& [path, records] : collections.items()) {
        // Seeding is repeated on every call, because pages name different files. The registrations
        // below are guarded and happen once.
        server.seed(path, std::vector<Json>(records.begin(), records.end()));
    }
    galleryBusinessBoxes();
    Registry& registry = Registry::global();
    // The registry is global and outlives a page, so a second page keeps the objects the first one
    // made and does not replace them under screens that may be using them.
    if (!registry.has<SiteConfigService>()) {
        registry.put<SiteConfigService>(std::make_unique<SiteConfigService>());
    }
    if (!registry.has<SiteCategoryService>()) {
        registry.put<SiteCategoryService>(std::make_unique<SiteCategoryService>());
    }
    if (!registry.has<PostService>()) {
        registry.put<PostService>(std::make_unique<PostService>());
    }
    // Controllers go in after the services, so one that looks up its service while being built
    // finds it registered.
    if (!registry.has<SiteConfigController>()) {
        registry.put<SiteConfigController>(std::make_unique<SiteConfigController>());
    }
    if (!registry.has<SiteCategoryController>()) {
        registry.put<SiteCategoryController>(std::make_unique<SiteCategoryController>());
    }
    if (!registry.has<PostController>()) {
        registry.put<PostController>(std::make_unique<PostController>());
    }
}

// The seed must be in place before the screen is made, so that whatever the screen loads finds its
// records. The other builders keep the same order.
QWidget* buildSiteStats() {
    readerGallerySeed("cms_site_reports.json");
    return new SiteStatsScreen;
}

// Needs both tests: before the first load there may be nothing loading and no statistics either,
// and during a reload old statistics may still be held. A page of another class gives false.
bool siteStatsShown(QWidget* page) {
    auto* screen = qobject_cast<SiteStatsScreen*>(page);
    return screen && screen->stats() && !screen->isLoading();
}

// Uses the same seed file as the statistics page, which carries the reports for both screens.
QWidget* buildLinkCheck() {
    readerGallerySeed("cms_site_reports.json");
    return new LinkCheckScreen;
}

bool linkCheckShown(QWidget* page) {
    auto* screen = qobject_cast<LinkCheckScreen*>(page);
    return screen && screen->report() && !screen->isLoadingReport();
}

QWidget* buildRssReader() {
    readerGallerySeed("cms_rss.json");
    return new RssReaderScreen;
}

// An empty list never counts as shown, so the picture waits for real items and not just for the
// end of a load.
bool rssReaderShown(QWidget* page) {
    auto* screen = qobject_cast<RssReaderScreen*>(page);
    return screen && !screen->items().empty() && !screen->isLoadingItems();
}

QWidget* buildRssReaderBusy() {
    readerGallerySeed("cms_rss.json");
    // The check hangs, so the busy dialog stays up for the picture.
    galleryServer().script("POST", "/cms-client-rss/check", ScriptedResponse::hang(), -1);
    auto* screen = new RssReaderScreen;
    // The timer is a child of the screen and the screen is also the context of the connection, so
    // neither the timer nor its callback outlives it.
    auto* timer = new QTimer(screen);
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, screen, [screen, timer] {
        // Polls every 50 ms until the item cards exist and the screen is visible. Resharing
        // earlier would have no first item to take, or would raise the dialog before the window is
        // up.
        if (!screen->itemCards().isEmpty() && screen->isVisible()) {
            // Stopped before reshare, so that a later tick cannot start a second one while the
            // first is still hanging.
            timer->stop();
            screen->reshare(screen->items().front());
        }
    });
    timer->start();
    return screen;
}

// Looks at the dialog on top and not at the screen, because the screen counts as filled before the
// reshare has begun.
bool rssBusyShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host && qobject_cast<RssBusyDialog*>(host->top());
}

QWidget* buildRssDraft() {
    // The draft is handed over ready-made below, so the RSS records are not needed here. This page
    // uses the site reports file instead.
    readerGallerySeed("cms_site_reports.json");
    // Stands for what a reshare would hand to the draft screen. The link that closes the markdown
    // is the same address as the screen's first argument, so text and source agree.
    const Json draft{{"title", "Soğuk demlemede doğru öğütme"},
                     {"markdown", "## Neden iri öğütüm?\n\nİnce öğütülmüş çekirdek soğuk suda acılaşır.\n\n"
                                  "- 1 ölçü kahve\n- 8 ölçü su\n- 16 saat bekleme\n\n"
                                  "[Kaynak](https://kahvegunlugu.example/soguk-demleme-ogutme)"},
                     {"description", "İri öğütüm ve uzun bekleme ile yumuşak bir fincan."}};
    return new RssDraftScreen(QStringLiteral("https://kahvegunlugu.example/soguk-demleme-ogutme"), draft);
}

// The text is there from the start, so the thing to wait for is the site: the page is ready once
// the screen has one chosen.
bool rssDraftShown(QWidget* page) {
    auto* screen = qobject_cast<RssDraftScreen*>(page);
    return screen && screen->siteId().has_value();
}

// Each entry pairs a builder with the check that tells when its screen has its data, since a
// screen returned by a builder may still be loading.
const GalleryRegistration kSiteStats{
    {u"site-stats"_qs, u"Site statistics with the daily chart and the cards"_qs, &buildSiteStats, QSize(1100, 1500)},
    &siteStatsShown};
const GalleryRegistration kLinkCheck{
    {u"link-check"_qs, u"Broken-link scan with its findings"_qs, &buildLinkCheck, QSize(1100, 700)},
    &linkCheckShown};
const GalleryRegistration kRssReader{
    {u"rss-reader"_qs, u"RSS reader with a feed's items"_qs, &buildRssReader, QSize(1100, 900)},
    &rssReaderShown};
// Shares its size with the plain reader page, so the two pictures differ by the dialog and not by
// the layout.
const GalleryRegistration kRssReaderBusy{
    {u"rss-reader-busy"_qs, u"RSS reader testing a page for bot protection"_qs, &buildRssReaderBusy,
     QSize(1100, 900)},
    &rssBusyShown};
const GalleryRegistration kRssDraft{
    {u"rss-draft"_qs, u"Draft page of a reshared feed item"_qs, &buildRssDraft, QSize(1100, 1100)},
    &rssDraftShown};

}  // namespace

#endif
