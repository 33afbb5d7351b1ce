// The program's main window against the demo world's servers, with the seed
// grown `scale` times: how long the window takes to paint and how long its UI
// thread works without turning the event loop, per action (a business switch,
// going back to "Ana Panel", each screen of the menu). A 5 ms heartbeat on the
// UI thread separates the thread's own CPU time from the wall time (on a busy
// machine the wall gap also holds time spent waiting for a core). Medians over
// the runs. See docs/ui-benchmarks.md.
//
//   velkora_ui_bench [--scale 100] [--runs 5] [--screens KEY,KEY|none] [--user NAME]
//                    [--settle-ms 600]
//
// UI_BENCH_TRACE=1 prints every busy stretch over 50 ms (another number: over
// that many ms) with the monotonic clock's reading, for `perf record -k
// CLOCK_MONOTONIC`.

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "app/app_start.h"
#include "app/url_scheme_registrar.h"
#include "common/stall_meter.h"
#include "config/menu_tree.h"
#include "config/screen_keys.h"
#include "peers/dev_seed.h"
#include "peers/peer_days.h"
#include "peers/test_app_server.h"
#include "peers/test_identity_server.h"
#include "platform/app_host.h"
#include "platform/memory_secure_store.h"
#include "process_heap/process_heap.h"
#include "scaled_seed.h"
#include "screens/core/main_layout.h"
#include "screens/core/side_menu.h"
#include "services/core/auth_service.h"
#include "support/background_work.h"
#include "support/demo_session.h"
#include "support/fake_connectivity.h"
#include "util/registry.h"
#include "widgets/core/menu_tile.h"

namespace {

using bench::StallMeter;

// Limits each single wait, not the whole action, which waits in turn for the paint, the content
// and the background work.
constexpr std::chrono::seconds kActionDeadline{180};

struct UiBenchOptions {
    int scale = 100;
    int runs = 5;
    // Unset means all screens of the menu, while an empty list means none.
    std::optional<QStringList> screens;
    std::string user = "elif.aydin";
    // After an action's screen shows its content: the page transition and
    // what the last answers start.
    qint64 settleMs = 600;
};

UiBenchOptions parseUiBenchOptions(const QStringList& args) {
    UiBenchOptions options;
    // Arguments are read as pairs of name and value after the program's name. A last name without
    // a value is ignored, and an unknown name is skipped together with its value.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString& value = args[i + 1];
        if (name == u"--scale"_qs) {
            // Text that is not a number converts to 0 and so ends up as 1.
            options.scale = std::max(1, value.toInt());
        } else if (name == u"--runs"_qs) {
            options.runs = std::max(1, value.toInt());
        } else if (name == u"--screens"_qs) {
            options.screens = value == u"none"_qs ? QStringList()
                                                  : value.split(u',', Qt::SkipEmptyParts);
        } else if (name == u"--user"_qs) {
            options.user = value.toStdString();
        } else if (name == u"--settle-ms"_qs) {
            options.settleMs = std::max(0, value.toInt());
        }
    }
    return options;
}

// The first paint of the screen that replaces `before` in the layout.
class FirstPaintWatch : public QObject {
public:
    // Installed on the application, the filter sees the events of all widgets, including screens
    // that do not exist yet. It therefore needs the application object to exist first.
    FirstPaintWatch() { qApp->installEventFilter(this); }
    ~FirstPaintWatch() override { qApp->removeEventFilter(this); }

    // Starts a new watch and forgets the last result. The clock is only borrowed and has to
    // outlive the watch, so it belongs to the caller's measurement.
    void arm(MainLayout* layout, QWidget* before, const QElapsedTimer* clock) {
        m_layout = layout;
        m_before = before;
        m_clock = clock;
        m_ms.reset();
    }
    std::optional<double> ms() const { return m_ms; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Once a time is recorded, later paints are ignored and the clock is not read again.
        if (event->type() != QEvent::Paint || m_ms || !m_layout || !watched->isWidgetType()) {
            return false;
        }
        QWidget* screen = m_layout->currentScreen();
        auto* widget = static_cast<QWidget*>(watched);
        // The old screen may still repaint during the transition, so only the new screen or a
        // widget inside it counts.
        if (screen && screen != m_before && (widget == screen || screen->isAncestorOf(widget))) {
            m_ms = double(m_clock->nsecsElapsed()) / 1e6;
        }
        // Nothing is filtered out; the events go on to their widgets.
        return false;
    }

private:
    // Becomes null by itself if the layout is destroyed.
    QPointer<MainLayout> m_layout;
    // Used for comparison only and never dereferenced, so it does no harm if the old screen has
    // been deleted meanwhile.
    QWidget* m_before = nullptr;
    const QElapsedTimer* m_clock = nullptr;
    std::optional<double> m_ms;
};

struct UiSample {
    // Stays -1 when no paint of a new screen was seen before the deadline.
    double firstPaintMs = -1;
    double busyMs = 0;
    double wallMs = 0;
    // In thousands of page faults, taken by the UI thread alone.
    double uiKfaults = 0;
};

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 4, 1, 3, 2
// gives 2.5; no values give 0.
double medianOf(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Holds the whole measured world: servers, session, host, window and samples. A run first brings
// the program to its signed-in home, which sets the layout that all later steps use, then repeats
// the actions and collects a sample for each, and prints the medians at the end.
class UiBench {
public:
    explicit UiBench(UiBenchOptions options) : m_options(std::move(options)) {}

    int run() {
        if (!startSignedIn()) {
            return 1;
        }
        // Asked once, after the start, since the keys come from the menu of the running window.
        const QStringList screens = screensToOpen();
        for (int run = 0; run < m_options.runs; ++run) {
            std::printf("run %d of %d\n", run + 1, m_options.runs);
            std::fflush(stdout);
            switchBusinessAndBack();
            for (const QString& key : screens) {
                if (!openFromMenu(key, key)) {
                    return 1;
                }
                // Going back after each screen lets the next one open from the main panel. It also
                // means that this action gathers a sample per screen and run: 10 screens in 5 runs
                // give 50.
                if (!openFromMenu(ScreenKeys::kMainPanel, u"Ana Panel"_qs)) {
                    return 1;
                }
            }
        }
        report();
        return 0;
    }

private:
    bool startSignedIn() {
        // The registry is global, so whatever it held before must not reach this start.
        Registry::global().clear();
        const Json seed =
            DevSeed::withDatesNear(DevSeed::loadCollections(DevSeed::folder()),
                                   DevSeed::writtenFor(DevSeed::folder()), peerLocalToday());
        const Json grown = UiBenchSeed::scaled(seed, m_options.scale);
        std::printf("seed: %zu records at 1x, %zu at %dx\n", UiBenchSeed::recordCount(seed),
                    UiBenchSeed::recordCount(grown), m_options.scale);
        // The server has its data before the program starts and sends its first requests.
        m_server.seedAll(grown);
        std::optional<Json> claims = demoAccountClaims(m_options.user);
        if (!claims) {
            std::fprintf(stderr, "no demo account %s\n", m_options.user.c_str());
            return false;
        }
        (*claims)["baseUrl"] = m_server.baseUrl();
        m_identity.setUser(*claims);
        m_identity.setLifetimes(std::chrono::hours(8), std::chrono::hours(24));
        // The tokens are issued after the user and the lifetimes are set, and stored before the
        // start, so that the program finds a session and needs no sign-in.
        storeSessionTokens(m_secureStore, m_identity.issueTokens());

        m_root.resize(1400, 900);
        m_host.root = &m_root;
        m_host.plugins.secureStore = &m_secureStore;
        m_host.plugins.connectivity = &m_connectivity;
        AppStartOptions options;
        // Boxes and preferences live in a temporary folder that is removed with the bench, so no
        // launch finds local data of an earlier one.
        options.boxFolder = m_folder.filePath(u"documents"_qs).toStdString();
        options.preferencesFile = m_folder.filePath(u"preferences.ini"_qs);
        options.schemeRegistrar = [] { return std::unique_ptr<UrlSchemeRegistrar>(); };
        options.authSettings = AuthSettings{QString::fromStdString(m_identity.baseUrl()),
                                            QString::fromStdString(m_identity.options().realm),
                                            QString::fromStdString(m_identity.options().clientId),
                                            QString::fromStdString(m_server.baseUrl())};
        // Shown before the start, because a child widget counts as visible only when its ancestors
        // are, and the wait below asks that of the layout.
        m_root.show();
        QElapsedTimer clock;
        clock.start();
        if (AppStart::start(&m_host, options) != AppStart::kStarted) {
            std::fprintf(stderr, "the program did not start\n");
            return false;
        }
        const bool shown = waitUntil(
            [this] {
                // Looked up again on each poll, as the layout appears only during the start. The
                // last value found is kept for all later steps.
                m_layout = m_root.findChild<MainLayout*>();
                return m_layout && m_layout->isVisible() && !m_layout->menuItems().isEmpty() &&
                       Registry::global().find<AuthService>().selectedBusinessId();
            },
            kActionDeadline);
        if (!shown) {
            std::fprintf(stderr, "the signed-in home did not come up\n");
            return false;
        }
        std::printf("start with a stored session: home after %lld ms\n",
                    static_cast<long long>(clock.elapsed()));
        // Lets the work of the start run out, so that it is not charged to the first action.
        settle(m_layout);
        return true;
    }

    QStringList screensToOpen() const {
        // Keeps the menu's order whatever order was asked for. Asked keys that the menu does not
        // have are dropped without a message.
        QStringList keys = menuScreenKeys(m_layout->menuItems());
        // The main panel is measured as the way back from each screen and not as a screen of its
        // own.
        keys.removeAll(ScreenKeys::kMainPanel);
        if (m_options.screens) {
            QStringList picked;
            for (const QString& key : keys) {
                if (m_options.screens->contains(key)) {
                    picked.append(key);
                }
            }
            return picked;
        }
        return keys;
    }

    // Until the screen shows its content, nothing is asked of the servers any
    // more and a while has passed without new work.
    bool settle(MainLayout* layout) {
        // The current screen is asked for on each poll, so a screen replaced during the wait is
        // followed.
        const bool loaded = waitUntil(
            [layout] { return !screenShowsALoader(layout->currentScreen()); }, kActionDeadline);
        // Waited for even when the content did not appear in time; the result is true only if both
        // waits succeeded.
        const bool quiet = waitForBackgroundWork(kActionDeadline);
        QElapsedTimer after;
        after.start();
        const qint64 settleMs = m_options.settleMs;
        // Work that the last answers set off shows up in this pause. The meter is still running
        // then, so a late stall counts for the action.
        waitUntil([&after, settleMs] { return after.elapsed() >= settleMs; }, kActionDeadline);
        return loaded && quiet;
    }

    template <typename Act>
    UiSample measure(const QString& action, Act act) {
        // Taken before the action, since the first paint is recognised by the screen being a
        // different one. An action that leaves the same screen in place would wait out the
        // deadline and get no paint time.
        QWidget* before = m_layout->currentScreen();
        QElapsedTimer clock;
        m_paints.arm(m_layout, before, &clock);
        m_meter.start();
        const std::int64_t faults = bench::pageFaultsSoFar(RUSAGE_THREAD);
        // Started directly before the action, so that preparing the meter and reading the counters
        // are not part of the paint time.
        clock.start();
        act();
        waitUntil([this] { return m_paints.ms().has_value(); }, kActionDeadline);
        // An action that does not settle is reported but still gives a sample.
        if (!settle(m_layout)) {
            std::printf("  %s: did not settle\n", qPrintable(action));
        }
        m_meter.stop();
        // The values follow the order of the fields. Busy and wall are the longest single
        // stretches of the action, not sums, and 2500 faults become 2.5.
        UiSample sample{m_paints.ms().value_or(-1), StallMeter::longest(m_meter.busy()),
                        StallMeter::longest(m_meter.wall()),
                        static_cast<double>(bench::pageFaultsSoFar(RUSAGE_THREAD) - faults) / 1e3};
        m_samples[action].push_back(sample);
        // The map sorts by name, so this list keeps the order in which the actions first ran, for
        // the report.
        if (m_order.indexOf(action) < 0) {
            m_order.append(action);
        }
        std::printf(
            "  %-32s first paint %7.1f ms  busy %7.1f ms  wall %7.1f ms  UI faults %6.1fk\n",
            qPrintable(action), sample.firstPaintMs, sample.busyMs, sample.wallMs,
            sample.uiKfaults);
        std::fflush(stdout);
        return sample;
    }

    void switchBusinessAndBack() {
        AuthService& session = Registry::global().find<AuthService>();
        const std::optional<Business> first = session.selectedBusiness();
        std::optional<Business> other;
        for (const Business& business : session.businessesOfSelectedCorporation()) {
            // Takes the first business that is not the selected one and keeps it for the rest of
            // the loop.
            if (!other && business.id != first->id) {
                other = business;
            }
        }
        if (!first || !other) {
            // Not an error: the run goes on with the screens, and the report has no line for this
            // action.
            std::printf("  no second business to switch to\n");
            return;
        }
        // Ending on the first business restores the starting state for the screens and the next
        // run. Both directions share one action name, so 5 runs give 10 samples.
        for (const Business& business : {*other, *first}) {
            // As the side menu's business selector sets it.
            measure(u"İşletme değiştir"_qs,
                    [&session, business] { session.selectedBusiness.set(business); });
        }
    }

    // Finds the menu entry for the screen and activates it as the keyboard would. The given action
    // name is used only for the main panel; other screens are named after their menu title and
    // key.
    bool openFromMenu(const QString& key, const QString& action) {
        MenuTile* entry = nullptr;
        // Searched anew for each action, so no tile pointer is kept across a change of the menu.
        // If several tiles lead to the same screen, the last one is used.
        for (MenuTile* tile : m_layout->sideMenu()->findChildren<MenuTile*>()) {
            if (tile->item().screen == key) {
                entry = tile;
            }
        }
        // Ends the whole bench with exit code 1, since a report without this screen would look
        // complete.
        if (!entry) {
            std::fprintf(stderr, "%s: no menu entry\n", qPrintable(key));
            return false;
        }
        const QString title = key == ScreenKeys::kMainPanel
                                  ? action
                                  : MenuTree::titleOf(m_layout->menuItems(), key) +
                                        u" ("_qs + key + u')';
        // The tile handles the key press within this call, so its work falls into the measured
        // stretch.
        measure(title, [entry] { QTest::keyClick(entry, Qt::Key_Return); });
        return true;
    }

    void report() const {
        std::printf(
            "\n| action | n | first paint (median) | UI busy: longest (median) | "
            "wall gap: longest (median) | UI busy: worst | UI page faults (median) |\n"
            "|---|---|---|---|---|---|---|\n");
        for (const QString& action : m_order) {
            const std::vector<UiSample>& samples = m_samples.at(action);
            std::vector<double> paints, busy, wall, faults;
            for (const UiSample& sample : samples) {
                paints.push_back(sample.firstPaintMs);
                busy.push_back(sample.busyMs);
                wall.push_back(sample.wallMs);
                faults.push_back(sample.uiKfaults);
            }
            // The worst value can be read without a check, because an action enters the order only
            // after its first sample has been stored.
            std::printf("| %s | %zu | %.0f ms | %.0f ms | %.0f ms | %.0f ms | %.1fk |\n",
                        qPrintable(action), samples.size(), medianOf(paints), medianOf(busy),
                        medianOf(wall), *std::max_element(busy.begin(), busy.end()),
                        medianOf(faults));
        }
        std::fflush(stdout);
    }

    UiBenchOptions m_options;
    // Members are destroyed in reverse order, so the window goes before the host, the stores and
    // the servers that the program in it uses. Keep the window declared after them.
    TestAppServer m_server;
    TestIdentityServer m_identity;
    QTemporaryDir m_folder;
    MemorySecureStore m_secureStore;
    FakeConnectivity m_connectivity;
    AppHost m_host;
    QWidget m_root;
    // Found below the root window and not owned here. It is set by the start, and the actions must
    // not run without it.
    MainLayout* m_layout = nullptr;
    StallMeter m_meter{5, "UI_BENCH_TRACE"};
    FirstPaintWatch m_paints;
    std::map<QString, std::vector<UiSample>> m_samples;
    QStringList m_order;
};

}  // namespace

int main(int argc, char** argv) {
    // The program's heap, as the program sets it up: where pictures and
    // decoded answers land decides how many pages are faulted in.
    velkora::setUpProcessHeap();
    // Has to happen before the application object is made, which picks its platform plugin then. A
    // value set from outside is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    int result = 0;
    {
        // The inner block makes the bench and its widgets go while the application object still
        // exists, as widgets need it.
        UiBench bench(parseUiBenchOptions(QCoreApplication::arguments()));
        result = bench.run();
        // The window goes first: everything the library made goes with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Cleared after the window is gone, so no widget is left that could still look up a service.
    Registry::global().clear();
    return result;
}
