// The download job rows: one per status, a video-downloader job, a parallel
// download with its parts open, and the action menu's entries.

#include "../gallery_parts.h"
#include "../gallery_registry.h"
#include "config/app_icons.h"
#include "widgets/media/download_job_item.h"
#include "widgets/menu_entry.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace {

// Shows job rows built straight from DownloadJob values, with no server behind them, so the
// registration passes no ready check. job() fills the fields that the samples share, and
// statusJobs() and parallelVideo() add speed, times, errors or parts where a state needs them.
// Times are counted back from the moment the page is built, so the durations hardly change from
// run to run. Sizes are multiples of this constant.
constexpr int64_t kMb = 1048576;

// The file name doubles as the id, so two jobs in one list need different names. A total left at 0
// is a job whose size is not given.
DownloadJob job(const char* fileName, DownloadJobStatus status, int64_t total = 0,
                int64_t downloaded = 0) {
    DownloadJob j;
    j.id = QString::fromUtf8(fileName);
    j.fileName = QString::fromUtf8(fileName);
    j.url = QStringLiteral("https://cdn.example.com/arsiv/") + j.fileName;
    j.status = status;
    j.totalBytes = total;
    j.downloadedBytes = downloaded;
    return j;
}

DateTime secondsAgo(int seconds) {
    // Widened before multiplying: in plain int the product would overflow from 2148 seconds on.
    // 187 seconds become -187000000 microseconds.
    return DateTime::now().addMicroseconds(-int64_t(seconds) * 1'000'000);
}

std::vector<DownloadJob> statusJobs() {
    using S = DownloadJobStatus;
    std::vector<DownloadJob> jobs;
    jobs.push_back(job("tanitim.mp4", S::Queued));
    jobs.push_back(job("katalog.pdf", S::Connecting, 4 * kMb));
    // Half done at 1 MB a second: 10 of 20 MB are left, which is 10 seconds.
    DownloadJob downloading = job("yedek.tar.gz", S::Downloading, 20 * kMb, 10 * kMb);
    downloading.speedBytesPerSec = kMb;
    downloading.startedAt = secondsAgo(187);
    jobs.push_back(downloading);
    DownloadJob paused = job("muzik.flac", S::Paused, 40 * kMb, 12 * kMb);
    paused.startedAt = secondsAgo(45);
    jobs.push_back(paused);
    jobs.push_back(job("fotograf.jpg", S::Uploading, 3 * kMb, 3 * kMb));
    DownloadJob completed = job("sunum.docx", S::Completed, kMb, kMb);
    // Started 120 and finished 45 seconds ago, so the job took 75 seconds, apart from the moment
    // between the two clock readings.
    completed.startedAt = secondsAgo(120);
    completed.completedAt = secondsAgo(45);
    jobs.push_back(completed);
    DownloadJob failed = job("veri.bin", S::Error, 8 * kMb, 3 * kMb);
    failed.errorMessage = QStringLiteral("Sunucu 404 döndü");
    jobs.push_back(failed);
    jobs.push_back(job("eski-surum.zip", S::Canceled, 5 * kMb, kMb));
    return jobs;
}

DownloadJob parallelVideo() {
    DownloadJob j = job("Konferans kaydı - tam oturum (1080p).mp4", DownloadJobStatus::Downloading,
                        300 * kMb, 170 * kMb);
    j.kind = QStringLiteral("YTDLP");
    // Replaces the address that job() made from the file name.
    j.url = QStringLiteral("https://video.example.com/watch?v=konferans-2024-tam-oturum");
    j.speedBytesPerSec = 4.2 * kMb;
    j.startedAt = secondsAgo(41);
    // Listed out of index order, so the row is not handed parts that are already sorted. Ends are
    // inclusive, hence the -1: part 1 runs from 100 MB to 200 MB - 1, exactly 100 MB. The parts'
    // 20, 100 and 50 MB add up to the 170 MB of the job.
    j.segments = {{2, 200 * kMb, 300 * kMb - 1, 20 * kMb},
                  {0, 0, 100 * kMb - 1, 100 * kMb},
                  {1, 100 * kMb, 200 * kMb - 1, 50 * kMb}};
    return j;
}

// The menu's entries laid out in the page, as the row's menu shows them.
QWidget* menuSample() {
    auto* menu = new QMenu;
    // A QMenu is a popup window by default; this flag makes it an ordinary child widget that a
    // layout can place.
    menu->setWindowFlags(Qt::Widget);
    menu->addAction(new MenuEntry(0xE034, QStringLiteral("Duraklat"), std::nullopt, menu));
    menu->addAction(new MenuEntry(0xE047, QStringLiteral("İptal et"),
                                  QColor::fromRgba(DownloadJobItem::kCancelAmber), menu));
    menu->addAction(new MenuEntry(0xE157, QStringLiteral("URL'yi kopyala"), std::nullopt, menu));
    menu->addSeparator();
    menu->addAction(new MenuEntry(AppIcons::kDelete, QStringLiteral("Kaldır"),
                                  QColor::fromRgba(DownloadJobItem::kErrorRed), menu));
    return menu;
}

QWidget* buildDownloadRowsPage() {
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Download job rows"), &column);
    QVBoxLayout* statuses = GalleryParts::section(column, QStringLiteral("One row per status"));
    for (const DownloadJob& j : statusJobs()) {
        statuses->addWidget(new DownloadJobItem(j, {}));
    }
    QVBoxLayout* more =
        GalleryParts::section(column, QStringLiteral("Video downloader, parts open; the menu"));
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    auto* parallel = new DownloadJobItem(parallelVideo(), {});
    // One toggle after construction opens the parts; another would close them.
    parallel->toggleExpanded();
    // The row takes the spare width through its stretch of 1, while the menu keeps its own width
    // at the top.
    row->addWidget(parallel, 1);
    row->addWidget(GalleryParts::captioned(menuSample(), QStringLiteral("action menu")), 0,
                   Qt::AlignTop);
    more->addLayout(row);
    column->addStretch();
    return page;
}

const GalleryRegistration kDownloadRowsPage{{QStringLiteral("download-rows"),
                                 QStringLiteral("Download job rows"), &buildDownloadRowsPage,
                                 QSize(1100, 1250)}};

}  // namespace
