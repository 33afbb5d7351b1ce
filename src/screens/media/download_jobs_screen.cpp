/*
 * Keeps a list of download jobs current by polling the service and shows it through three filtered
 * tabs. refresh fetches the list, stores it in m_jobs and has showJobs update the rows of the
 * tabs; schedule then arms the single-shot timer that calls refresh again. Row and bar actions go
 * through runJob and runBulk to finishAction, which reports a failure and refreshes, so rows take
 * their new state from the service and not from the action itself. After a wait, a MountGuard is
 * tested before the page is touched again.
 */
#include "screens/media/download_jobs_screen.h"

#include "config/app_icons.h"
#include "config/app_tokens.h"
#include "util/clock_timer.h"
#include "util/mount_guard.h"
#include "widgets/admin/confirm_dialog.h"
#include "widgets/animations/staggered_list_item.h"
#include "widgets/app_button.h"
#include "widgets/app_empty_state.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_loader.h"
#include "widgets/app_navigator.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/core/enclosing_navigator.h"
#include "widgets/media/add_download_job_dialog.h"
#include "widgets/media/download_job_item.h"
#include "widgets/media/download_settings_dialog.h"
#include "widgets/media/media_glyphs.h"
#include "widgets/snack_bars.h"
#include "widgets/transparent_scroll.h"

#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr char32_t kPauseCircle = 0xE036;
constexpr char32_t kHourglass = 0xE88B;
constexpr char32_t kClearAll = 0xE0B8;
// Free room under the last row, clear of the floating button.
constexpr int kRoomBelow = 88;

// Decides membership for filter. Paused jobs count as active, and canceled or failed ones sit
// beside the completed ones: a job in Error is found under All and Finished. The return after the
// switch covers a value outside the three tabs.
bool inTab(DownloadJobStatus status, DownloadJobsScreen::Tab tab) {
    switch (tab) {
    case DownloadJobsScreen::All:
        return true;
    case DownloadJobsScreen::Active:
        return DownloadJobStatuses::isInFlight(status) || status == DownloadJobStatus::Paused;
    case DownloadJobsScreen::Finished:
        return status == DownloadJobStatus::Completed || status == DownloadJobStatus::Canceled ||
               status == DownloadJobStatus::Error;
    }
    return false;
}

}  // namespace

DownloadJobsScreen::DownloadJobsScreen(QWidget* parent)
    : QWidget(parent), m_timer(new ClockTimer(this)) {
    setObjectName(QStringLiteral("downloadJobsScreen"));
    // Single-shot, so polls do not pile up behind a slow answer: schedule arms the next one when
    // refresh is through.
    m_timer->setSingleShot(true);
    // The returned task is dropped here and in the button callbacks below. A QCoro task starts at
    // once and runs on without its handle.
    connect(m_timer, &ClockTimer::timeout, this, [this] { refresh(); });

    m_tabs = new QTabBar;
    m_tabs->setObjectName(QStringLiteral("downloadTabs"));
    // The labels follow the order of Tab, because the index of the tab bar picks the page in
    // m_tabPages, and m_pages is indexed by Tab.
    for (const char* label : {"Tümü", "Aktif", "Tamamlanan"}) {
        m_tabs->addTab(QString::fromUtf8(label));
    }
    m_tabs->setExpanding(true);
    m_tabPages = new QStackedWidget;
    for (TabPage& page : m_pages) {
        m_tabPages->addWidget(buildTab(page));
    }
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);

    auto* scaffold = new AppScreenScaffold(QStringLiteral("URL'den İndir"), m_tabPages);
    scaffold->setShowBack(true);
    // Passed as a function, so that the result is read from m_completedSeen when it is called and
    // not fixed to the false it holds here.
    scaffold->setBackResult([this] { return QVariant(m_completedSeen); });
    scaffold->setBottom(m_tabs);
    const auto primary = [] { return AppTokens::textPrimary(); };
    m_pauseAll = new AppIconAction(kPauseCircle, primary, [this] { runBulk(&DownloadJobService::pauseAll); },
                                   QStringLiteral("Tümünü Durdur"));
    m_resumeAll = new AppIconAction(kHourglass, primary, [this] { runBulk(&DownloadJobService::resumeAll); },
                                    QStringLiteral("Tümünü Beklet"));
    m_downloadAll = new AppIconAction(MediaGlyphs::kDownload, primary,
                                      [this] { runBulk(&DownloadJobService::downloadAll); },
                                      QStringLiteral("Tümünü İndir"));
    m_clear = new AppIconAction(kClearAll, primary, [this] { confirmClearAll(); },
                                QStringLiteral("Tüm indirilenleri temizle"));
    m_settings = new AppIconAction(AppIcons::kSettings, primary, [this] { showSettings(); },
                                   QStringLiteral("Ayarlar"));
    const std::pair<AppIconAction*, const char*> bar[] = {
        {m_pauseAll, "downloadsPauseAll"}, {m_resumeAll, "downloadsResumeAll"},
        {m_downloadAll, "downloadsDownloadAll"}, {m_clear, "downloadsClearAll"},
        {m_settings, "downloadsSettings"}};
    for (const auto& [button, name] : bar) {
        button->setObjectName(QString::fromLatin1(name));
        scaffold->addBarAction(button);
    }
    m_add = new AppButton(AppButton::Variant::Primary, QStringLiteral("İndirme ekle"), AppIcons::kAdd,
                          [this] { addDownload(); });
    m_add->setObjectName(QStringLiteral("downloadsAdd"));
    scaffold->setFloatingActionButton(m_add);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(scaffold);
    // m_loading is still true, so this puts the loaders up until refresh(true) has its answer.
    showJobs();
    refresh(true);
}

DownloadJobsScreen::~DownloadJobsScreen() = default;

// The views are added in the order of View (loader 0, empty state 1, list 2), since showTab and
// view() cast between the enum and the index.
QWidget* DownloadJobsScreen::buildTab(TabPage& page) {
    page.views = new QStackedWidget;
    page.views->addWidget(new AppLoader);
    page.views->addWidget(new AppEmptyState(QStringLiteral("Henüz burada indirme yok."), MediaGlyphs::kCloudDownload));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    page.list = new QVBoxLayout(column);
    page.list->setContentsMargins(16, 4, 16, kRoomBelow);
    page.list->setSpacing(6);
    // The stretch stays behind the rows, which showTab inserts from index 0, and keeps a short
    // list at the top.
    page.list->addStretch(1);
    page.views->addWidget(makeTransparentScroll(column));
    return page.views;
}

std::vector<DownloadJob> DownloadJobsScreen::filter(const std::vector<DownloadJob>& jobs, Tab tab) {
    std::vector<DownloadJob> kept;
    std::copy_if(jobs.begin(), jobs.end(), std::back_inserter(kept),
                 [tab](const DownloadJob& job) { return inTab(job.status, tab); });
    return kept;
}

DownloadJobsScreen::View DownloadJobsScreen::view(Tab tab) const {
    return static_cast<View>(m_pages[tab].views->currentIndex());
}

QList<DownloadJobItem*> DownloadJobsScreen::rows(Tab tab) const {
    QList<DownloadJobItem*> shown;
    const QVBoxLayout* list = m_pages[tab].list;
    for (int i = 0; i < list->count(); ++i) {
        // The trailing stretch has no widget, so the cast gives null and it is left out.
        if (auto* row = qobject_cast<DownloadJobItem*>(list->itemAt(i)->widget())) {
            shown.append(row);
        }
    }
    return shown;
}

void DownloadJobsScreen::showJobs() {
    for (Tab tab : {All, Active, Finished}) {
        showTab(tab);
    }
    // Clearing acts on the whole list, so the button follows m_jobs and not the tab in view. It is
    // off during the first load too, while m_jobs is empty.
    m_clear->setEnabled(!m_jobs.empty());
}

// Rows are kept per job id: a poll gives each its new state, adds the new
// jobs' rows and drops the gone ones, and moves rows only when the order changed.
void DownloadJobsScreen::showTab(Tab tab) {
    TabPage& page = m_pages[tab];
    const std::vector<DownloadJob> jobs = filter(m_jobs, tab);
    QHash<QString, DownloadJobItem*> kept;
    QList<DownloadJobItem*> order;
    for (const DownloadJob& job : jobs) {
        if (kept.contains(job.id)) {
            continue;  // a repeated id shows once
        }
        // take pulls a reused row out of page.rows, so what is left there after the loop has no
        // job in this tab any more. With rows A, B, C and jobs A, C, D, rows A and C are updated,
        // D gets a new row at index 2 and B is left over.
        DownloadJobItem* row = page.rows.take(job.id);
        if (row) {
            row->setJob(job);
        } else {
            row = makeRow(job, int(order.size()));
        }
        kept.insert(job.id, row);
        order.append(row);
    }
    // A job that only changed status can land here as well: going from Active to Finished it loses
    // its row in one tab and gets a new one in the other.
    for (DownloadJobItem* gone : std::as_const(page.rows)) {
        page.list->removeWidget(gone);
        gone->deleteLater();
    }
    page.rows = kept;
    // New rows are not in the layout yet, so they make the two lists differ and are put in here
    // along with the moved ones.
    if (rows(tab) != order) {
        for (DownloadJobItem* row : order) {
            page.list->removeWidget(row);
        }
        for (int i = 0; i < order.size(); ++i) {
            page.list->insertWidget(i, order.at(i));
        }
    }
    // Loading wins over an empty list, so the empty text does not flash before the first answer.
    // After a failed first load m_loading is false and the tab shows Empty.
    const View shown = m_loading ? View::Loading : order.isEmpty() ? View::Empty : View::List;
    page.views->setCurrentIndex(int(shown));
}

DownloadJobItem* DownloadJobsScreen::makeRow(const DownloadJob& job, int index) {
    // The callbacks keep a copy of the id and not the job, because m_jobs is replaced by a refresh
    // while the row and its callbacks stay.
    const QString id = job.id;
    DownloadJobItemActions actions;
    actions.onPause = [this, id] { runJob(&DownloadJobService::pause, id); };
    actions.onResume = [this, id] { runJob(&DownloadJobService::resume, id); };
    actions.onRetry = [this, id] { runJob(&DownloadJobService::retry, id); };
    actions.onRedownload = [this, id] { runJob(&DownloadJobService::redownload, id); };
    actions.onCancel = [this, id] { runJob(&DownloadJobService::cancel, id); };
    actions.onRemove = [this, id] { runJob(&DownloadJobService::remove, id); };
    actions.onOpen = [this] { leave(true); };
    auto* row = new DownloadJobItem(job, std::move(actions));
    StaggeredListItem::apply(row, index);
    return row;
}

QCoro::Task<> DownloadJobsScreen::refresh(bool initial) {
    if (m_busy) {
        co_return;  // the running refresh arms the next poll
    }
    MountGuard guard(this);
    // Set across the wait, so a refresh asked for by the timer or an action in the meantime does
    // not start a second list call.
    m_busy = true;
    std::exception_ptr failure;
    std::vector<DownloadJob> jobs;
    try {
        jobs = co_await m_service.list();
    } catch (...) {
        // Kept for later, because showing the error needs the page, and whether that still exists
        // is tested first.
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (!failure) {
        // Once set it stays set, even when the completed job is later removed. The search must
        // come before the list is moved into m_jobs.
        m_completedSeen = m_completedSeen ||
                          std::any_of(jobs.begin(), jobs.end(), [](const DownloadJob& job) {
                              return job.status == DownloadJobStatus::Completed;
                          });
        m_jobs = std::move(jobs);
    } else if (initial) {
        // A later poll fails silently: m_jobs keeps the last list and the next poll tries again.
        showApiError(this, failure, QStringLiteral("İndirme listesi alınamadı."));
    }
    m_loading = false;
    showJobs();
    m_busy = false;
    schedule();
}

// Reached after a failed refresh too, so polling goes on. One job in flight among many is enough
// for the 2 second interval; with none, or an empty list, it is 10 seconds.
void DownloadJobsScreen::schedule() {
    m_timer->stop();
    const bool inFlight = std::any_of(m_jobs.begin(), m_jobs.end(), [](const DownloadJob& job) {
        return DownloadJobStatuses::isInFlight(job.status);
    });
    m_timer->start(inFlight ? kBusyPoll : kIdlePoll);
}

// The id is taken by value: a coroutine copies such parameters into its frame, so the text
// survives the wait even when the calling row does not.
QCoro::Task<> DownloadJobsScreen::runJob(JobAction action, QString id) {
    MountGuard guard(this);
    std::exception_ptr failure;
    try {
        co_await (m_service.*action)(id);
    } catch (...) {
        failure = std::current_exception();
    }
    // co_await is not allowed inside a catch handler, so the stored exception is passed on from
    // here. A null one means success.
    if (guard) {
        co_await finishAction(failure, QString());
    }
}

QCoro::Task<> DownloadJobsScreen::runBulk(BulkAction action) {
    MountGuard guard(this);
    std::exception_ptr failure;
    try {
        co_await (m_service.*action)();
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard) {
        co_await finishAction(failure, QString());
    }
}

// Uses the page at once, so callers test their guard first. The refresh follows a failure as well
// as a success.
QCoro::Task<> DownloadJobsScreen::finishAction(std::exception_ptr failure, QString fallback) {
    if (failure) {
        showApiError(this, failure,
                     fallback.isEmpty() ? QStringLiteral("İşlem başarısız.") : fallback);
    }
    co_await refresh();
}

// A closed page and a failed call both end in an empty result, so callers test their own guard as
// well.
QCoro::Task<std::optional<DownloadSettingsInfo>> DownloadJobsScreen::fetchSettings() {
    MountGuard guard(this);
    std::optional<DownloadSettingsInfo> info;
    std::exception_ptr failure;
    try {
        info = co_await m_service.settings();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return std::nullopt;
    }
    if (failure) {
        showApiError(this, failure, QStringLiteral("Ayarlar alınamadı."));
    }
    co_return info;
}

// Waits for the settings, the dialog and the add call in turn, and tests the guard after each,
// since the page may close during any of them. Without a request from the dialog nothing is sent
// or refreshed.
QCoro::Task<> DownloadJobsScreen::addDownload() {
    MountGuard guard(this);
    const std::optional<DownloadSettingsInfo> info = co_await fetchSettings();
    if (!guard || !info) {
        co_return;
    }
    const std::optional<AddDownloadJobRequest> request = co_await AddDownloadJobDialog::show(this, *info);
    if (!guard || !request) {
        co_return;
    }
    std::exception_ptr failure;
    try {
        co_await m_service.add(request->url, request->visibility, request->fileName,
                               request->quality, request->connections, request->engine);
    } catch (...) {
        failure = std::current_exception();
    }
    if (guard) {
        co_await finishAction(failure, QStringLiteral("İndirme eklenemedi."));
    }
}

QCoro::Task<> DownloadJobsScreen::showSettings() {
    MountGuard guard(this);
    const std::optional<DownloadSettingsInfo> info = co_await fetchSettings();
    if (guard && info) {
        co_await DownloadSettingsDialog::show(this, *info);
    }
}

QCoro::Task<> DownloadJobsScreen::confirmClearAll() {
    MountGuard guard(this);
    auto* dialog = new ConfirmDialog(
        QStringLiteral("Tüm indirilenleri temizle"),
        QStringLiteral("Listedeki tüm indirmeler kaldırılacak. Kütüphaneye eklenmiş dosyalar "
                       "kütüphanede kalır; yarım kalan indirmelerin dosyaları silinir."),
        QStringLiteral("Vazgeç"), QStringLiteral("Temizle"), 420, nullptr, AppButton::Variant::Danger);
    dialog->setObjectName(QStringLiteral("downloadsClearDialog"));
    const bool confirmed = co_await ConfirmDialog::ask(this, dialog);
    // runBulk has a guard of its own, but calling it already needs the page to be alive.
    if (guard && confirmed) {
        co_await runBulk(&DownloadJobService::clearAll);
    }
}

// Without an enclosing navigator nothing happens and polling goes on. Otherwise the timer is
// stopped before the pop, and the result reaches whoever awaits the pushed route, such as
// MediaLibraryScreen::openDownloads.
void DownloadJobsScreen::leave(bool result) {
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        m_timer->stop();
        navigator->pop(result);
    }
}
