// The software-project pages against the gallery's test server, seeded from
// the demo world: the project list, a project's overview in view, edit and
// preview, its environment and dependency tabs, and the credentials dialog
// masked and revealed. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/projects/project_controllers.h"
#include "peers/dev_seed.h"
#include "peers/test_app_server.h"
#include "screens/projects/project_detail_page.h"
#include "screens/projects/project_page.h"
#include "util/registry.h"
#include "widgets/app_segmented_control.h"
#include "widgets/dialog_host.h"
#include "widgets/insurance/insurance_views.h"
#include "widgets/projects/project_views.h"
#include "widgets/swipe_page_view.h"

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The demo world's projects of the Kadıköy business, moved into the gallery's business.
void seedProjectGallery() {
    // The seed is read once and filtered below. The server is handed a smaller object holding five
    // collections, so other collections of the demo world are not passed on from here.
    const Json seed = gallerySeed(DevSeed::folder());
    Json projects = Json::object();
    for (const char* path : {"/software-project", "/project-environment", "/project-dependency",
                             "/project-history", "/project-faq"}) {
        Json rows = Json::array();
        // Each row is taken by value, so changing its ids leaves the seed as it was. A row without
        // a businessId falls back to an empty string, matches nothing and is left out.
        for (Json row : seed.at(path)) {
            if (row.value("businessId", std::string()) == "b-kadikoy") {
                row["businessId"] = "b1";
                row["corporationId"] = "c1";
                rows.push_back(std::move(row));
            }
        }
        // The collection is set even when no row matched, so each of the five paths reaches the
        // server, if need be as an empty array.
        projects[path] = std::move(rows);
    }
    galleryServer().seedAll(projects);
}

// Each page build calls this, but the initialiser of a function-local static runs once per
// process. The first build seeds the server, opens the boxes and registers the controllers; later
// builds find that done and share the same data.
void projectGalleryBackEnd() {
    static const bool ready = [] {
        seedProjectGallery();
        galleryBusinessBoxes();
        registerProjectControllers();
        return true;
    }();
    Q_UNUSED(ready);
}

// Reads the record from the seed rather than from the server, so it has to repeat the id changes
// of seedProjectGallery(): the record on the detail page then belongs to the same business as its
// seeded rows. If the seed has no such project, the result is a default SoftwareProject.
SoftwareProject projectGalleryRecord() {
    const Json seed = gallerySeed(DevSeed::folder());
    for (Json row : seed.at("/software-project")) {
        if (row["id"] == "sp-siparis") {
            row["businessId"] = "b1";
            row["corporationId"] = "c1";
            return SoftwareProject::fromJson(row);
        }
    }
    return SoftwareProject();
}

// The state a page is to be driven to. buildProjectPage() uses it to choose the widget and
// projectGalleryStep() to choose the actions, so a new value needs a case there and a registration
// below.
enum class ProjectShot {
    List,
    Overview,
    OverviewEdit,
    OverviewPreview,
    Environments,
    Dependencies,
    CredentialsMasked,
    CredentialsRevealed
};

// Carries the state shared by the poll timer, which sets done through projectGalleryStep(), and
// the gallery, which reads it through projectPageReady(). Just one of list and detail is set: list
// for ProjectShot::List, detail for the other shots.
struct ProjectGalleryHost : QWidget {
    ProjectShot shot = ProjectShot::List;
    ProjectPage* list = nullptr;
    ProjectDetailPage* detail = nullptr;
    bool done = false;
};

// Searches the open dialogs and not just the top one. The answer is null both when there is no
// dialog host and when no credentials dialog is open, which the caller takes as "not opened yet".
ProjectCredentialsDialog* projectGalleryDialog(QWidget* host) {
    DialogHost* dialogs = DialogHost::of(host);
    if (!dialogs) {
        return nullptr;
    }
    for (OverlayDialog* dialog : dialogs->dialogs()) {
        if (auto* found = qobject_cast<ProjectCredentialsDialog*>(dialog)) {
            return found;
        }
    }
    return nullptr;
}

// findChildren() goes through the whole subtree and also returns cards under hidden parents, so
// only visible ones count. isVisible() is false as well until the window itself is shown, which
// keeps the count at 0 up to then.
int projectGalleryRows(QWidget* within) {
    int rows = 0;
    for (QWidget* row : within->findChildren<InsuranceRowCard*>(u"insuranceRowCard"_qs)) {
        rows += row->isVisible() ? 1 : 0;
    }
    return rows;
}

// Takes the host one step towards its shot; true once it is there.
bool projectGalleryStep(ProjectGalleryHost* host) {
    // Once the shot is reached, further calls change nothing, so editing is not started twice and
    // no button is clicked again.
    if (host->done) {
        return true;
    }
    // Null for the List shot, whose case must not touch it.
    ProjectDetailPage* detail = host->detail;
    switch (host->shot) {
        case ProjectShot::List:
            // The rows arrive from the server some time after the page is built, so the timer
            // keeps asking until at least three are visible.
            host->done = projectGalleryRows(host->list) >= 3;
            return host->done;
        case ProjectShot::Overview:
            host->done = true;
            return true;
        case ProjectShot::OverviewEdit:
        case ProjectShot::OverviewPreview: {
            auto* overview = detail->findChild<ProjectOverviewTab*>();
            // Preview is a further step from editing, so both shots start the edit and only one
            // goes on. Both finish in this single call, as nothing here waits for the server.
            overview->startEdit();
            if (host->shot == ProjectShot::OverviewPreview) {
                overview->setPreview(true);
            }
            host->done = true;
            return true;
        }
        case ProjectShot::Environments:
        case ProjectShot::Dependencies: {
            const bool environments = host->shot == ProjectShot::Environments;
            detail->showTab(environments ? u"Ortamlar"_qs : u"Bağlılıklar"_qs);
            // The threshold depends on the tab: 2 rows for environments, 4 for dependencies. With
            // 3 dependency rows visible the step answers false and the timer tries again 50 ms
            // later.
            host->done = projectGalleryRows(detail) >= (environments ? 2 : 4);
            return host->done;
        }
        case ProjectShot::CredentialsMasked:
        case ProjectShot::CredentialsRevealed: {
            detail->showTab(u"Ortamlar"_qs);
            // An open dialog is handled before the button search, and this branch always returns,
            // so the button is not clicked a second time while the dialog is up. The masked shot
            // is done as soon as the dialog exists; the revealed one waits until the dialog holds
            // a password.
            if (ProjectCredentialsDialog* dialog = projectGalleryDialog(host)) {
                if (host->shot == ProjectShot::CredentialsMasked) {
                    host->done = true;
                } else if (dialog->revealedPassword()) {
                    host->done = true;
                }
                return host->done;
            }
            // Several environment rows can each have such a button. The first visible one is
            // clicked and the loop ends, so one dialog is opened. With no visible button yet, the
            // next tick looks again.
            for (auto* key : detail->findChildren<QAbstractButton*>(u"projectCredentialsOpen"_qs)) {
                if (key->isVisible()) {
                    key->click();
                    break;
                }
            }
            // The reveal is asked for in the same step as the click, because later steps find the
            // dialog open, take the branch above and only wait for the result.
            if (host->shot == ProjectShot::CredentialsRevealed) {
                if (ProjectCredentialsDialog* dialog = projectGalleryDialog(host)) {
                    dialog->reveal();
                }
            }
            // Even when the click has opened the dialog, it is the next tick that confirms it and
            // sets done.
            return false;
        }
    }
    return false;
}

QWidget* buildProjectPage(ProjectShot shot) {
    // Must come before the pages are made, so that they find the seeded data and the registered
    // controllers.
    projectGalleryBackEnd();
    auto* host = new ProjectGalleryHost;
    host->shot = shot;
    host->setObjectName(QStringLiteral("projectGalleryHost"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    if (shot == ProjectShot::List) {
        host->list = new ProjectPage;
        layout->addWidget(host->list);
    } else {
        host->detail = new ProjectDetailPage(projectGalleryRecord());
        layout->addWidget(host->detail);
    }
    // The timer is a child of the host and the host is also the connection's context, so polling
    // ends with the page and the captured pointers are not used after it is gone.
    auto* poll = new QTimer(host);
    QObject::connect(poll, &QTimer::timeout, host, [host, poll] {
        if (projectGalleryStep(host)) {
            poll->stop();
        }
    });
    poll->start(50);
    return host;
}

// The host has no Q_OBJECT macro, so qobject_cast cannot be used for it. A null widget or one of
// another type answers false.
bool projectPageReady(QWidget* widget) {
    auto* host = dynamic_cast<ProjectGalleryHost*>(widget);
    return host && host->done;
}

// Each registration passes a function and not a widget, so the page and its back end are made when
// that function is called. The registrations differ in shot and size and share one readiness
// check, which reads the flag set by the poll.
const GalleryRegistration kProjectListPage{
    {u"project-list"_qs, u"Projects: list"_qs, [] { return buildProjectPage(ProjectShot::List); },
     QSize(1280, 800)},
    projectPageReady};
const GalleryRegistration kProjectOverviewPage{
    {u"project-overview"_qs, u"Projects: overview"_qs,
     [] { return buildProjectPage(ProjectShot::Overview); }, QSize(1280, 900)},
    projectPageReady};
const GalleryRegistration kProjectOverviewEditPage{
    {u"project-overview-edit"_qs, u"Projects: overview being edited"_qs,
     [] { return buildProjectPage(ProjectShot::OverviewEdit); }, QSize(1280, 1000)},
    projectPageReady};
const GalleryRegistration kProjectOverviewPreviewPage{
    {u"project-overview-preview"_qs, u"Projects: overview, description preview"_qs,
     [] { return buildProjectPage(ProjectShot::OverviewPreview); }, QSize(1280, 1000)},
    projectPageReady};
const GalleryRegistration kProjectEnvironmentsPage{
    {u"project-environments"_qs, u"Projects: environments tab"_qs,
     [] { return buildProjectPage(ProjectShot::Environments); }, QSize(1280, 800)},
    projectPageReady};
const GalleryRegistration kProjectDependenciesPage{
    {u"project-dependencies"_qs, u"Projects: dependencies tab"_qs,
     [] { return buildProjectPage(ProjectShot::Dependencies); }, QSize(1280, 900)},
    projectPageReady};
const GalleryRegistration kProjectCredentialsPage{
    {u"project-credentials"_qs, u"Projects: credentials dialog, masked"_qs,
     [] { return buildProjectPage(ProjectShot::CredentialsMasked); }, QSize(1280, 800)},
    projectPageReady};
// Opens the same dialog as the registration above, but is ready only after the password has been
// revealed.
const GalleryRegistration kProjectCredentialsRevealedPage{
    {u"project-credentials-revealed"_qs, u"Projects: credentials dialog, revealed"_qs,
     [] { return buildProjectPage(ProjectShot::CredentialsRevealed); }, QSize(1280, 800)},
    projectPageReady};

}  // namespace

#endif
