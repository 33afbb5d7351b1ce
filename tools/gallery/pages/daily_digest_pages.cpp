// The dashboard with the daily digest card over the demo world's three
// Anadolu businesses, and the revenue details dialog of the first, against the
// gallery's test server seeded with the demo seed's digests. Needs the test
// peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "../gallery_session.h"

#ifdef VELKORA_GALLERY_PEERS

#include "config/screen_keys.h"
#include "controllers/reports/daily_digest_controller.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "screens/core/main_panel.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/reports/daily_digest_service.h"
#include "widgets/dialog_host.h"
#include "widgets/reports/daily_digest_panel.h"
#include "widgets/reports/revenue_details_dialog.h"

#include <QDir>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Two pages share one seeded server, one session and one controller, each made on first use and
// kept until the process ends. Both builders seed first, so the digests exist before any panel can
// ask for them. The ready checks read the same controller that the panels were given, which is how
// they know the load is over. The details page goes one step further: a timer waits for the loaded
// panel, opens the dialog, and the ready check then unfolds the first day.
void seedDigests() {
    const Json seed = gallerySeed(DevSeed::folder() / "collections" /
                                               "daily_digest.json");
    galleryServer().seedAll(seed);
}

// An administrator of the three Anadolu businesses; the digest card reads its
// businesses and rights from it.
AuthService& digestGallerySession() {
    // The store and the preferences are static because the session is made from them and stays in
    // use after this call. The session itself is allocated once and never deleted.
    static MemorySecureStore secure;
    static QSettingsPreferences preferences(
        QDir::temp().filePath(u"velkora_gallery_digest_prefs.ini"_qs));
    static AuthService* session = [] {
        auto* s = new AuthService(secure, preferences);
        s->permissions.set(UserPermissions::fromClaims({}, {u"admin"_qs}));
        std::vector<Business> businesses;
        for (const auto& [id, name] : {std::pair{"b-kadikoy", "Kadıköy Şube"},
                                       std::pair{"b-besiktas", "Beşiktaş Şube"},
                                       std::pair{"b-kizilay", "Kızılay Şube"}}) {
            Business business;
            business.id = QString::fromUtf8(id);
            business.name = QString::fromUtf8(name);
            business.corporationId = u"c-anadolu"_qs;
            businesses.push_back(business);
        }
        s->businesses.set(businesses);
        // The same id that each business above carries, so the selected corporation and the
        // businesses agree.
        s->selectedCorporationId.set(u"c-anadolu"_qs);
        return s;
    }();
    return *session;
}

DailyDigestController& digestGalleryController() {
    // Order matters: the controller is built on the service, and statics are destroyed in reverse,
    // so the service outlives it.
    static DailyDigestService service;
    static DailyDigestController controller(service, digestGallerySession());
    return controller;
}

QWidget* buildDigestDashboard() {
    seedDigests();
    // Made once and never deleted, because each dashboard gets it by reference.
    static const ScreenFactories* factories = [] {
        auto* made = new ScreenFactories;
        made->add(PanelKeys::kDailyDigestPanel, [](QWidget* parent) {
            return new DailyDigestPanel(digestGalleryController(), parent);
        });
        return made;
    }();
    return new MainPanel(gallerySession(), *factories);
}

// Idle alone is not enough, since a controller that holds nothing can be idle too. The size must
// match the session's three businesses. Entries are optional, so three entries do not promise
// three digests.
bool digestLoaded() {
    const DailyDigestController& c = digestGalleryController();
    return !c.isLoading() && c.digests.size() == 3;
}

QWidget* buildDigestDetails() {
    seedDigests();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    auto* panel = new DailyDigestPanel(digestGalleryController());
    column->addWidget(panel);
    column->addStretch(1);
    auto* poll = new QTimer(page);
    QObject::connect(poll, &QTimer::timeout, page, [panel, poll] {
        // The panel is checked as well as the controller, because the shared controller may be
        // ready before this panel shows its digests.
        if (!digestLoaded() || panel->view() != DailyDigestPanel::View::Digests) {
            return;
        }
        poll->stop();
        // Index 0 is in range because digestLoaded() has just seen three entries. An entry without
        // a digest passes no date.
        const std::optional<DailyDigestResponse>& first = digestGalleryController().digests.at(0);
        panel->showRevenueDetails(u"b-kadikoy"_qs, first ? first->date : std::nullopt);
    });
    poll->start(20);
    return page;
}

// This check also acts, so it has to be called repeatedly. The call that finds the first day
// closed opens it, lays the dialog out again and answers false; a later call finds it open and
// answers true. A dialog without day tiles is ready as soon as its view is Done.
bool digestDetailsReady(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<RevenueDetailsDialog*>(host->top()) : nullptr;
    if (!dialog || dialog->view() != RevenueDetailsDialog::View::Done) {
        return false;
    }
    const QList<RevenueDayTile*> days = dialog->findChildren<RevenueDayTile*>();
    if (!days.isEmpty() && !days.first()->isExpanded()) {
        days.first()->setExpanded(true);
        dialog->relayout();
        return false;
    }
    return true;
}

const GalleryRegistration kDigestDashboardPage{
    {u"daily-digest-dashboard"_qs, u"Dashboard: daily digest of three businesses"_qs,
     &buildDigestDashboard, QSize(1280, 900)},
    [](QWidget*) { return digestLoaded(); }};
const GalleryRegistration kDigestDetailsPage{
    {u"daily-digest-details"_qs, u"Daily digest: revenue details"_qs, &buildDigestDetails,
     QSize(900, 900)},
    &digestDetailsReady};

}  // namespace

#endif
