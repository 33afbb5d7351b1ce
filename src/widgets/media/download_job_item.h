#pragma once

#include "models/media/download_job.h"

#include <QColor>
#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class AppIconAction;
class AppTagBadge;
class DownloadFileIcon;
class DownloadSegmentList;
class ElidedLabel;
class LinearProgressBar;
class QHBoxLayout;


// What the jobs screen does for a row; each may be left empty.
struct DownloadJobItemActions {
    std::function<void()> onPause;
    std::function<void()> onResume;
    std::function<void()> onRetry;
    std::function<void()> onRedownload;
    std::function<void()> onCancel;
    std::function<void()> onRemove;
    // Opens the finished file's library.
    std::function<void()> onOpen;
};

// One row of the download jobs screen: the file's icon, name (with a
// "yt-dlp" badge for the video downloader), address and status text, the
// quick buttons, the action menu, the progress bar and, on request, the
// progress of each part. A poll gives the same row the job's new state
// (setJob); the row redraws in place and keeps its parts open or closed.
// A completed job's row opens the library when tapped.
class DownloadJobItem : public QWidget {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 5;
    static constexpr QRgb kErrorRed = 0xFFFF5370;
    static constexpr QRgb kCancelAmber = 0xFFFFCB6B;

    // What the job's status allows.
    struct Flags {
        bool downloading = false;
        bool paused = false;
        bool canRetry = false;
        bool completed = false;
        bool canCancel = false;
        bool canRemove = false;
        bool showsProgress = false;
        bool hasParts = false;
    };

    DownloadJobItem(DownloadJob job, DownloadJobItemActions actions, QWidget* parent = nullptr);

    const DownloadJob& job() const { return m_job; }
    void setJob(DownloadJob job);

    bool isExpanded() const { return m_expanded; }
    void toggleExpanded();

    // The menu entries the job offers now, in order: "pause", "resume",
    // "cancel", "library", "copy_url", "remove".
    QStringList menuEntries() const;
    // Does what the entry of that value does.
    void choose(const QString& entry);
    // Shows the action menu under its button; it closes itself.
    QMenu* openMenu();
    QMenu* shownMenu() const { return m_menu; }

    static Flags flagsOf(const DownloadJob& job);
    // The status colour in the theme shown now.
    static QColor statusColor(DownloadJobStatus status);
    // The one-line status text; the elapsed time is taken against the
    // application clock.
    static QString subtitle(const DownloadJob& job);

    DownloadFileIcon* fileIcon() const { return m_icon; }
    ElidedLabel* nameLabel() const { return m_name; }
    AppTagBadge* ytdlpBadge() const { return m_badge; }
    ElidedLabel* urlLabel() const { return m_url; }
    ElidedLabel* subtitleLabel() const { return m_subtitle; }
    AppIconAction* retryButton() const { return m_retry; }
    AppIconAction* redownloadButton() const { return m_redownload; }
    AppIconAction* partsToggle() const { return m_partsToggle; }
    AppIconAction* menuButton() const { return m_menuButton; }
    LinearProgressBar* progressBar() const { return m_bar; }
    DownloadSegmentList* partsList() const { return m_parts; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildHeader();
    void refresh();
    void placeBadge();
    void copyUrl();
    static void run(const std::function<void()>& action);

    DownloadJob m_job;
    DownloadJobItemActions m_actions;
    bool m_expanded = false;

    DownloadFileIcon* m_icon = nullptr;
    QHBoxLayout* m_nameRow = nullptr;
    ElidedLabel* m_name = nullptr;
    AppTagBadge* m_badge = nullptr;
    ElidedLabel* m_url = nullptr;
    ElidedLabel* m_subtitle = nullptr;
    AppIconAction* m_retry = nullptr;
    AppIconAction* m_redownload = nullptr;
    AppIconAction* m_partsToggle = nullptr;
    AppIconAction* m_menuButton = nullptr;
    LinearProgressBar* m_bar = nullptr;
    DownloadSegmentList* m_parts = nullptr;
    QPointer<QMenu> m_menu;
};
