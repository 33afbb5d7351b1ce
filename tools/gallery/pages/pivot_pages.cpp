// The pivot tables screen against the gallery's test server seeded with a
// month and a half of income and expenses: the finance table with one
// measure, with two (the column band), and the lock of a user who may open no
// category. Needs the test peers.

#include "../gallery_registry.h"
#include "../gallery_server.h"
#include "../gallery_session.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/reports/pivot_tables_controller.h"
#include "peers/test_app_server.h"
#include "platform/memory_secure_store.h"
#include "platform/qsettings_preferences.h"
#include "screens/reports/pivot_tables_screen.h"
#include "services/core/auth_service.h"
#include "services/core/scoped_auth_registration.h"
#include "util/date_time.h"

#include <QDir>
#include <QVBoxLayout>

#include <memory>

namespace {

// Shows the pivot tables screen filled from a small seeded ledger, and once more for a user
// without a role. The filled pages seed the server and register the administrator's session before
// the screen is created, then choose the category and, for one of them, set the shelves through
// the screen's controller. The locked page registers a bare session of its own instead. The order
// matters in both, because the screen reads the session when it opens.
void seedPivotLedger() {
    static const bool seeded = [] {
        const DateTime now = DateTime::now();
        // Goes back whole days of 24 hours and then sets the local hour, so dayBack(2, 21) is
        // 21:00 two days ago. The int64_t is needed because a single day is already 86,400,000,000
        // microseconds, beyond 32 bits.
        const auto dayBack = [&now](int days, int hour) {
            const DateTime day = now.addMicroseconds(-int64_t{days} * 24 * 3600 * 1000000);
            return DateTime::local(day.year(), day.month(), day.day(), hour)
                .toIso8601()
                .toStdString();
        };
        const auto entry = [](int id, const char* type, double amount, std::string date,
                              const char* category) {
            Json row{{"id", "pv-" + std::to_string(id)},
                     {"businessId", "b1"},
                     {"passive", false},
                     {"type", type},
                     {"amount", amount},
                     {"date", std::move(date)}};
            // Income rows pass null and get no category key at all.
            if (category) {
                row["expenseCategoryId"] = category;
            }
            return row;
        };
        TestAppServer& server = galleryServer();
        server.seed("/expense-category",
                    {{{"id", "pk-kira"}, {"businessId", "b1"}, {"passive", false}, {"name", "Kira"}},
                     {{"id", "pk-mutfak"},
                      {"businessId", "b1"},
                      {"passive", false},
                      {"name", "Mutfak"}}});
        // Four income rows add up to 70840.5 and three expense rows to 43011.15. The dates move
        // with the current day, so the split into months does too: 27 days back from the 10th
        // falls in the previous month, from the 30th it does not.
        server.seed("/business-revenue-tracking",
                    {entry(1, "Gelir", 18250.5, dayBack(2, 21), nullptr),
                     entry(2, "Gelir", 16480, dayBack(9, 21), nullptr),
                     entry(3, "Gider", 4120.75, dayBack(4, 11), "pk-mutfak"),
                     entry(4, "Gider", 35000, dayBack(12, 9), "pk-kira"),
                     entry(5, "Gelir", 21900, dayBack(20, 21), nullptr),
                     entry(6, "Gider", 3890.4, dayBack(22, 11), "pk-mutfak"),
                     entry(7, "Gelir", 14210, dayBack(27, 21), nullptr)});
        return true;
    }();
    (void)seeded;
}

// The gallery's administrator, registered as the program's session for as
// long as the page lives.
class PivotPageSession : public QObject {
public:
    // Being a child of the page, the object is deleted with it, and the registration it holds ends
    // at that moment.
    explicit PivotPageSession(QObject* page) : QObject(page), m_registration(gallerySession()) {}

private:
    ScopedAuthRegistration m_registration;
};

enum class PivotShot { Finance, TwoMeasures };

QWidget* buildPivotPage(PivotShot shot) {
    galleryBusinessBoxes();
    seedPivotLedger();
    auto* page = new QWidget;
    // Not kept in a variable because the page owns it. It has to come before the screen is
    // created.
    new PivotPageSession(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* screen = new PivotTablesScreen;
    column->addWidget(screen);
    PivotTablesController& c = screen->controller();
    c.selectCategory(u"finans"_qs, screen);
    // The shelves are set after the category, so they have the last word over what choosing it
    // leaves there. With two types across, Gelir and Gider, and two measures under each, the table
    // gets 2 * 2 = 4 value columns, not counting totals. The finance page keeps the shelves as the
    // category leaves them.
    if (shot == PivotShot::TwoMeasures) {
        c.rowShelf.set({u"month"_qs});
        c.columnShelf.set({u"type"_qs});
        c.valueShelf.set({u"totalAmount"_qs, u"count"_qs});
    }
    return page;
}

// The screen sits inside a plain page widget, so it is searched for among the children. An empty
// ledger would not count as ready.
bool pivotReady(QWidget* page) {
    auto* screen = page->findChild<PivotTablesScreen*>();
    return screen && !screen->controller().isLoading() && !screen->controller().records().empty();
}

// A session without any role: the screen reads it once, when it opens.
QWidget* buildLockedPivotPage() {
    // The store and the preferences are static because the service built on them below lives until
    // the program ends. The preferences get a file of their own in the temporary folder, apart
    // from other settings.
    static MemorySecureStore secure;
    static QSettingsPreferences preferences(
        QDir::temp().filePath(u"velkora_gallery_pivot_prefs.ini"_qs));
    static AuthService* plain = [] {
        auto* s = new AuthService(secure, preferences);
        User user;
        user.name = u"Can"_qs;
        user.lastName = u"Demir"_qs;
        s->user.set(user);
        Business moda;
        moda.id = u"b1"_qs;
        moda.corporationId = u"c1"_qs;
        moda.name = u"Kadıköy Moda Şubesi"_qs;
        s->businesses.set({moda});
        // The selected business is also the one entry in the list of businesses, so the two agree.
        s->selectedBusiness.set(moda);
        return s;
    }();
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    // Lasts until the builder returns, which is long enough because the screen is created within
    // its scope and reads the session at that point.
    ScopedAuthRegistration registration(*plain);
    column->addWidget(new PivotTablesScreen);
    return page;
}

const GalleryRegistration kPivotFinancePage{
    {u"pivot-finance"_qs, u"Pivot tables: income and expense by month"_qs,
     [] { return buildPivotPage(PivotShot::Finance); }, QSize(1280, 1100)},
    &pivotReady};
const GalleryRegistration kPivotTwoMeasuresPage{
    {u"pivot-two-measures"_qs, u"Pivot tables: two measures under each column"_qs,
     [] { return buildPivotPage(PivotShot::TwoMeasures); }, QSize(1280, 1100)},
    &pivotReady};
// Registered without a ready check, since this page has no records to wait for.
const GalleryRegistration kPivotLockedPage{
    {u"pivot-locked"_qs, u"Pivot tables: no category open"_qs, &buildLockedPivotPage,
     QSize(1000, 600)}};

}  // namespace

#endif
