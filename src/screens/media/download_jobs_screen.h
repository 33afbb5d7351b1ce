#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QWidget>

#include <chrono>
#include <exception>
#include <optional>
#include <vector>

#include "models/media/download_job.h"
#include "models/media/download_settings_info.h"
#include "services/media/download_job_service.h"

class AppIconAction;
class AppButton;
class AppScreenScaffold;
class ClockTimer;
class DownloadJobItem;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

// "URL'den İndir": the server's downloads in three tabs, polled while the
// page is open (often while something is in flight), with bulk actions, the
// add and settings dialogs and the per-job actions of the rows. Pushed from
// the library; it closes with whether a finished download was seen.
class DownloadJobsScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kBusyPoll{2000};
    static constexpr std::chrono::milliseconds kIdlePoll{10000};
    enum Tab { All, Active, Finished };
    enum class View { Loading, Empty, List };

    explicit DownloadJobsScreen(QWidget* parent = nullptr);
    ~DownloadJobsScreen() override;

    // The jobs of a tab, in the server's order.
    static std::vector<DownloadJob> filter(const std::vector<DownloadJob>& jobs, Tab tab);

    const std::vector<DownloadJob>& jobs() const { return m_jobs; }
    bool isLoading() const { return m_loading; }
    bool isRefreshing() const { return m_busy; }
    bool completedSeen() const { return m_completedSeen; }
    ClockTimer* pollTimer() const { return m_timer; }

    QTabBar* tabs() const { return m_tabs; }
    View view(Tab tab) const;
    // The rows a tab shows, top to bottom.
    QList<DownloadJobItem*> rows(Tab tab) const;
    AppIconAction* pauseAllButton() const { return m_pauseAll; }
    AppIconAction* resumeAllButton() const { return m_resumeAll; }
    AppIconAction* downloadAllButton() const { return m_downloadAll; }
    AppIconAction* clearButton() const { return m_clear; }
    AppIconAction* settingsButton() const { return m_settings; }
    AppButton* addButton() const { return m_add; }

    // Loads the list once; dropped while another load runs. Only the first
    // load reports its failure.
    QCoro::Task<> refresh(bool initial = false);
    QCoro::Task<> addDownload();
    QCoro::Task<> showSettings();
    QCoro::Task<> confirmClearAll();
    // Takes the page off its navigator with `result`.
    void leave(bool result);

private:
    using JobAction = QCoro::Task<> (DownloadJobService::*)(QString);
    using BulkAction = QCoro::Task<> (DownloadJobService::*)();

    struct TabPage {
        QStackedWidget* views = nullptr;
        QVBoxLayout* list = nullptr;
        QHash<QString, DownloadJobItem*> rows;
    };

    QWidget* buildTab(TabPage& page);
    void showJobs();
    void showTab(Tab tab);
    void schedule();
    DownloadJobItem* makeRow(const DownloadJob& job, int index);
    QCoro::Task<> runJob(JobAction action, QString id);
    QCoro::Task<> runBulk(BulkAction action);
    // The server's settings; none, with the error shown, when they cannot be had.
    QCoro::Task<std::optional<DownloadSettingsInfo>> fetchSettings();
    // Shows a failed action's error (when there is one) and refreshes.
    QCoro::Task<> finishAction(std::exception_ptr failure, QString fallback);

    DownloadJobService m_service;
    std::vector<DownloadJob> m_jobs;
    bool m_loading = true;
    bool m_busy = false;
    bool m_completedSeen = false;
    ClockTimer* m_timer;

    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_tabPages = nullptr;
    TabPage m_pages[3];
    AppIconAction* m_pauseAll = nullptr;
    AppIconAction* m_resumeAll = nullptr;
    AppIconAction* m_downloadAll = nullptr;
    AppIconAction* m_clear = nullptr;
    AppIconAction* m_settings = nullptr;
    AppButton* m_add = nullptr;
};
