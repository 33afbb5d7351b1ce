// The main layout of a signed-in administrator: wide with the side menu
// fixed at the left (a group open), narrow with the menu button, and narrow
// with the drawer open. Screens that are not part of the program yet open
// their placeholder page.

#include "../gallery_registry.h"
#include "../gallery_session.h"
#include "models/core/business.h"
#include "models/core/corporation.h"
#include "models/core/user.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "screens/core/main_layout.h"
#include "screens/core/side_menu.h"
#include "screens/screen_factories.h"
#include "services/core/auth_service.h"
#include "services/core/scoped_auth_registration.h"
#include "widgets/core/menu_group_tile.h"

#include <QDir>
#include <QVBoxLayout>

// The session of the pages: lives as long as the gallery.
AuthService& gallerySession() {
    static MemorySecureStore secure;
    static QSettingsPreferences preferences(QDir::temp().filePath(u"velkora_gallery_prefs.ini"_qs));
    static AuthService* session = [] {
        auto* s = new AuthService(secure, preferences);
        User user;
        user.name = u"Ayşe"_qs;
        user.lastName = u"Yılmaz"_qs;
        s->user.set(user);
        const QStringList roles{u"admin"_qs};
        s->roles.set({u"admin"_qs});
        s->permissions.set(UserPermissions::fromClaims({}, roles));
        s->isAdmin.set(true);
        Corporation acme;
        acme.id = u"c1"_qs;
        acme.name = u"Acme Gıda A.Ş."_qs;
        acme.disabledScreens = QStringList{u"SALES"_qs};
        Business moda;
        moda.id = u"b1"_qs;
        moda.corporationId = u"c1"_qs;
        moda.name = u"Kadıköy Moda Şubesi"_qs;
        s->corporations.set({acme});
        s->businesses.set({moda});
        s->selectCorporation(acme);
        return s;
    }();
    return *session;
}

namespace {

// Keeps the pages' session registered as the program's is while a page lives.
class SessionRegistration : public QObject {
public:
    explicit SessionRegistration(QObject* page) : QObject(page), m_registration(gallerySession()) {}

private:
    ScopedAuthRegistration m_registration;
};

enum class LayoutShot { Wide, Narrow, Drawer };

QWidget* buildLayoutPage(LayoutShot shot) {
    static const ScreenFactories factories;
    auto* page = new QWidget;
    new SessionRegistration(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* layout = new MainLayout(gallerySession(), factories);
    column->addWidget(layout);
    const int width = shot == LayoutShot::Wide ? 1280 : 700;
    page->resize(width, 800);
    layout->resize(width, 800);
    if (shot == LayoutShot::Wide) {
        // The rows are built when the menu is first shown.
        QMetaObject::invokeMethod(
            layout,
            [layout] {
                const QList<MenuGroupTile*> groups =
                    layout->sideMenu()->findChildren<MenuGroupTile*>();
                if (groups.size() > 1) {
                    groups[1]->setExpanded(true);
                }
            },
            Qt::QueuedConnection);
    } else if (shot == LayoutShot::Drawer) {
        layout->openDrawer();
    }
    return page;
}

const GalleryRegistration kWidePage{{u"main_layout"_qs, u"Main layout (wide)"_qs,
                                     [] { return buildLayoutPage(LayoutShot::Wide); },
                                     QSize(1280, 800)}};
const GalleryRegistration kNarrowPage{{u"main_layout_narrow"_qs, u"Main layout (narrow)"_qs,
                                       [] { return buildLayoutPage(LayoutShot::Narrow); },
                                       QSize(700, 800)}};
const GalleryRegistration kDrawerPage{{u"main_layout_drawer"_qs, u"Main layout (drawer)"_qs,
                                       [] { return buildLayoutPage(LayoutShot::Drawer); },
                                       QSize(700, 800)}};

}  // namespace
