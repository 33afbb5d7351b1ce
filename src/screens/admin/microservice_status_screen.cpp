/*
 * Shows the health of the back-end services, filling in as answers arrive one by one. load()
 * raises the generation number, empties the board and starts runLoad(), whose sink passes each
 * status to accept(); that stores it, adds its tile and calls refresh(). refresh() derives the
 * page, counts, charts, spinner and refresh action from m_loading and m_results, so a change to
 * either must be followed by it. A status or an end of stream with an older generation number is
 * ignored.
 */
#include "screens/admin/microservice_status_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "widgets/admin/clear_layout.h"
#include "widgets/admin/pull_to_refresh.h"
#include "widgets/admin/service_charts_panel.h"
#include "widgets/admin/service_status_tile.h"
#include "widgets/admin/status_summary_row.h"
#include "widgets/app_help_button.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/app_section_header.h"
#include "widgets/orbit_loader.h"
#include "widgets/theme_toggle_button.h"
#include "widgets/transparent_scroll.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QList<TutorialStep> statusBoardHelp() {
    return {
        {AppIcons::kHelpOutline, QStringLiteral("Genel Bakış"),
         QStringLiteral("Bu ekran, sistemdeki mikroservislerin (alt servislerin) anlık sağlık "
                        "durumunu izlemenizi sağlar. Üstteki kartlarda toplam servis sayısı, "
                        "çalışan ve sorunlu servis sayıları özetlenir."),
         std::nullopt},
        {0xE26B, QStringLiteral("Grafikler"),
         QStringLiteral("Pasta grafikte servislerin durum dağılımı (çalışıyor / kapalı / "
                        "bilinmiyor), çubuk grafikte her servisin yanıt süresi (ms) gösterilir."),
         std::nullopt},
        {0xE875, QStringLiteral("Servis Listesi"),
         QStringLiteral("Alt kısımdaki listede her servisin adı, CPU, RAM (heap), disk kullanımı, "
                        "thread sayısı, çalışma süresi, yanıt süresi ve bağımlılık (db, rabbit "
                        "vb.) sağlık durumu görüntülenir; kırmızı simgeli servisler için hata "
                        "mesajı da gösterilir."),
         std::nullopt},
        {AppIcons::kRefresh, QStringLiteral("Yenileme"),
         QStringLiteral("Yenile düğmesiyle veya listeyi aşağı çekerek (pull-to-refresh) "
                        "durumları anlık olarak güncelleyebilirsiniz."),
         std::nullopt},
    };
}

}  // namespace

MicroserviceStatusScreen::MicroserviceStatusScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("microserviceStatusScreen"));
    // The frame is put in place first and the content built into it: every
    // move of a built tree into another parent restyles all of it.
    m_pages = new QStackedWidget;
    auto* scaffold = new AppScreenScaffold(QStringLiteral("Mikroservis Durumu"), m_pages);
    // Has to run before the refresh() below, which uses m_refresh without a null test.
    addBarActions(scaffold);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scaffold);
    // The loader must be added before buildContent() adds the board: showsLoader() and refresh()
    // rely on the loader being page 0 and the board page 1.
    m_pages->addWidget(new AppLoader);
    buildContent();
    // The first load starts once the screen is in place.
    QTimer::singleShot(0, this, &MicroserviceStatusScreen::load);
    // m_loading starts out true and there are no results yet, so this shows the loader until the
    // timer starts the real load.
    refresh();
}

void MicroserviceStatusScreen::addBarActions(AppScreenScaffold* scaffold) {
    m_refresh = new AppIconAction(
        AppIcons::kRefresh, [] { return AppTokens::textPrimary(); }, [this] { load(); },
        QStringLiteral("Yenile"));
    m_refresh->setObjectName(QStringLiteral("statusRefresh"));
    scaffold->addBarAction(m_refresh);
    scaffold->addBarAction(
        new AppHelpButton(QStringLiteral("Mikroservis Durumu Yardımı"), statusBoardHelp()));
    scaffold->addBarAction(new ThemeToggleButton);
}

void MicroserviceStatusScreen::buildContent() {
    auto* column = new QWidget;
    m_scroll = makeTransparentScroll(column);
    m_pages->addWidget(m_scroll);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 8, 16, 24);
    layout->setSpacing(12);
    m_summary = new StatusSummaryRow;
    layout->addWidget(m_summary);
    m_charts = new ServiceChartsPanel;
    layout->addWidget(m_charts);
    layout->addWidget(new AppSectionHeader(QStringLiteral("SERVİSLER")));
    // The tiles get a layout of their own, so clearResults() can empty it without touching the
    // header or spinner, and insertTile() can count positions from 0.
    m_tileColumn = new QVBoxLayout;
    m_tileColumn->setSpacing(4);
    layout->addLayout(m_tileColumn);
    m_moreSpinner = new OrbitLoader(28);
    m_moreSpinner->setObjectName(QStringLiteral("statusMoreSpinner"));
    layout->addWidget(m_moreSpinner, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    connect(PullToRefresh::attach(m_scroll), &PullToRefresh::refreshRequested, this,
            &MicroserviceStatusScreen::load);
}

// Loads can overlap, because the pull is connected without a test for a running load. If load 1 is
// still streaming when this raises m_generation to 2, whatever load 1 still delivers carries 1 and
// is refused.
void MicroserviceStatusScreen::load() {
    const uint64_t generation = ++m_generation;
    m_loading = true;
    clearResults();
    refresh();
    // The returned task is dropped on purpose: a QCoro task starts at once and keeps running
    // without its handle. The monitor goes in by value, so the coroutine has its own copy even if
    // the screen is destroyed.
    runLoad(QPointer<MicroserviceStatusScreen>(this), generation, m_monitor);
}

// Static, with a QPointer instead of this, because the screen may be deleted while the stream is
// awaited. Each use of the screen tests the pointer first.
QCoro::Task<> MicroserviceStatusScreen::runLoad(QPointer<MicroserviceStatusScreen> screen,
                                                uint64_t generation,
                                                MicroserviceMonitorService monitor) {
    // The listener and the stream are named: GCC 12 mishandles temporaries
    // inside an awaited expression.
    MicroserviceMonitorService::StatusSink sink = [screen,
                                                   generation](const MicroserviceStatus& status) {
        return screen && screen->accept(generation, status);
    };
    QCoro::Task<> stream = monitor.fetchStream(std::move(sink));
    co_await stream;
    if (screen) {
        screen->finishLoad(generation);
    }
}

bool MicroserviceStatusScreen::accept(uint64_t generation, const MicroserviceStatus& status) {
    // Tested before anything is stored, so a late status from an older load cannot mix with the
    // results of the newer one.
    if (generation != m_generation) {
        return false;
    }
    m_results.insert(status.key, status);
    insertTile(status);
    refresh();
    return true;
}

// The end of an overtaken load must not clear m_loading, which by then belongs to the newer load.
void MicroserviceStatusScreen::finishLoad(uint64_t generation) {
    if (generation != m_generation) {
        return;
    }
    m_loading = false;
    refresh();
}

void MicroserviceStatusScreen::clearResults() {
    m_results.clear();
    clearLayout(m_tileColumn);
}

// Walks the service keys rather than m_results, because a QHash has no dependable order. Services
// that have not answered are skipped, and so is a result whose key is not in the list.
std::vector<MicroserviceStatus> MicroserviceStatusScreen::statuses() const {
    std::vector<MicroserviceStatus> ordered;
    for (const QString& key : MicroserviceMonitorService::serviceKeys()) {
        const auto it = m_results.constFind(key);
        if (it != m_results.cend()) {
            ordered.push_back(*it);
        }
    }
    return ordered;
}

QList<ServiceStatusTile*> MicroserviceStatusScreen::tiles() const {
    QList<ServiceStatusTile*> shown;
    for (int i = 0; i < m_tileColumn->count(); ++i) {
        if (auto* tile = qobject_cast<ServiceStatusTile*>(m_tileColumn->itemAt(i)->widget())) {
            shown.append(tile);
        }
    }
    return shown;
}

// The position is the number of shown tiles that rank lower, so tiles stand in table order however
// the answers arrive. With the order A, B, C, D and tiles A and D shown, C has rank 2; only A
// ranks lower, so C goes in at position 1. An unknown key has rank -1 and lands at the top.
void MicroserviceStatusScreen::insertTile(const MicroserviceStatus& status) {
    const QStringList order = MicroserviceMonitorService::serviceKeys();
    const int rank = int(order.indexOf(status.key));
    int position = 0;
    for (ServiceStatusTile* tile : tiles()) {
        if (order.indexOf(tile->status().key) < rank) {
            ++position;
        }
    }
    m_tileColumn->insertWidget(position, new ServiceStatusTile(status));
}

bool MicroserviceStatusScreen::showsLoader() const {
    return m_pages->currentIndex() == 0;
}

void MicroserviceStatusScreen::refresh() {
    const std::vector<MicroserviceStatus> shown = statuses();
    // The loader shows only while a load runs and nothing has arrived. A load that ends without
    // results therefore leaves the board with zero counts, not an endless loader.
    m_pages->setCurrentIndex(m_loading && shown.empty() ? 0 : 1);
    int up = 0;
    for (const MicroserviceStatus& status : shown) {
        up += status.isUp() ? 1 : 0;
    }
    // Counts cover the services that have answered so far, and everything not up falls in the last
    // number: 5 results with 3 up give 5, 3 and 2.
    m_summary->setCounts(int(shown.size()), up, int(shown.size()) - up);
    m_charts->setStatuses(shown);
    m_moreSpinner->setVisible(m_loading);
    // While a load runs the button holds an empty function. The refresh() call in finishLoad()
    // puts the action back.
    m_refresh->setOnPressed(m_loading ? std::function<void()>() : [this] { load(); });
}
