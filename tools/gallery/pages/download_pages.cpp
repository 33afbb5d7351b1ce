// The server downloads against the gallery's server: the jobs screen with
// rows in several states, the add dialog (direct and video) and the settings
// dialog (editor and non-editor) over it.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "peers/test_app_server.h"
#include "screens/media/download_jobs_screen.h"
#include "widgets/app_form_field.h"
#include "widgets/dialog_host.h"
#include "widgets/media/add_download_job_dialog.h"
#include "widgets/media/download_settings_dialog.h"

#include <QTimer>

#include <functional>

namespace {

// Seeds six jobs once, then shows the jobs screen alone or with a dialog over it. Every builder
// passes through buildDownloadJobs(), which seeds before it constructs the screen. A dialog is not
// made together with the screen: the registration hands in a function, and a timer calls it once
// the list has loaded. The dialogs get their settings and the right to edit from
// gallerySettingsInfo(), not from the seeded rows.
Json downloadPart(int index, int64_t start, int64_t end, int64_t downloaded) {
    return {{"index", index}, {"start", start}, {"end", end}, {"downloaded", downloaded}};
}

// The static's initialiser runs once per process, so the pages that share these rows do not seed
// them again.
void ensureDownloadsBackEnd() {
    static const bool ready = [] {
        // Part ranges include both ends: 0 to 24466772 is 24466773 bytes, and the three parts add
        // up to the total of 73400320. The middle part has downloaded its full 24466773 bytes.
        // Rows leave out keys on purpose: the queued and canceled jobs have no byte counts, and
        // only the completed one has times.
        galleryServer().seed(
            "/media/downloads",
            {{{"id", "g1"}, {"url", "https://indir.ornek.com/katalog/2025-bahar-katalogu.pdf"},
              {"fileName", "2025-bahar-katalogu.pdf"}, {"status", "DOWNLOADING"},
              {"totalBytes", 73400320}, {"downloadedBytes", 31457280},
              {"speedBytesPerSec", 2621440},
              {"segments", Json::array({downloadPart(0, 0, 24466772, 14680064),
                                        downloadPart(1, 24466773, 48933545, 24466773),
                                        downloadPart(2, 48933546, 73400319, 6291456)})}},
             {{"id", "g2"}, {"url", "https://www.youtube.com/watch?v=tanitim"},
              {"fileName", "Ürün tanıtımı.mp4"}, {"status", "QUEUED"}, {"kind", "YTDLP"}},
             {{"id", "g3"}, {"url", "https://depo.ornek.com/yedek/mart.zip"},
              {"fileName", "mart.zip"}, {"status", "PAUSED"}, {"totalBytes", 524288000},
              {"downloadedBytes", 104857600}},
             {{"id", "g4"}, {"url", "https://tedarikci.ornek.com/fiyat-listesi.xlsx"},
              {"fileName", "fiyat-listesi.xlsx"}, {"status", "COMPLETED"},
              {"totalBytes", 1048576}, {"downloadedBytes", 1048576},
              {"startedAt", "2025-03-02T16:20:00"}, {"completedAt", "2025-03-02T16:21:15"}},
             {{"id", "g5"}, {"url", "https://kayit.ornek.com/toplanti.m4a"},
              {"fileName", "toplanti.m4a"}, {"status", "ERROR"}, {"totalBytes", 18874368},
              {"downloadedBytes", 4194304}, {"errorMessage", "Kaynak sunucu 403 döndü"}},
             {{"id", "g6"}, {"url", "https://arsiv.ornek.com/eski-sunum.pptx"},
              {"fileName", "eski-sunum.pptx"}, {"status", "CANCELED"}}});
        return true;
    }();
    Q_UNUSED(ready);
}

QWidget* buildDownloadJobs() {
    ensureDownloadsBackEnd();
    return new DownloadJobsScreen;
}

// Goes by the two flags and not by the rows, so an empty list passes too. A widget of another type
// never does.
bool downloadJobsLoaded(QWidget* page) {
    auto* screen = qobject_cast<DownloadJobsScreen*>(page);
    return screen && !screen->isLoading() && !screen->isRefreshing();
}

// The argument is all that separates the editable settings page from the read-only one.
DownloadSettingsInfo gallerySettingsInfo(bool canEdit) {
    DownloadSettingsInfo info;
    info.settings.connectionsPerDownload = 4;
    info.settings.maxConcurrentDownloads = 2;
    info.settings.speedLimitKBps = 2048;
    info.canEdit = canEdit;
    info.qualities = {{QStringLiteral("BEST"), QStringLiteral("En iyi kalite")},
                      {QStringLiteral("Q1080"), QStringLiteral("1080p")},
                      {QStringLiteral("AUDIO_ONLY"), QStringLiteral("Yalnızca ses")}};
    return info;
}

// The jobs screen with `dialog` shown over it once the list has loaded.
QWidget* buildDownloadsWithDialog(std::function<OverlayDialog*()> dialog) {
    QWidget* screen = buildDownloadJobs();
    auto* poll = new QTimer(screen);
    // The function is captured by value because the timer fires after this builder has returned.
    // The timer is a child of the screen and the screen is the connection's context, so neither is
    // used after the screen is gone.
    QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, dialog] {
        if (downloadJobsLoaded(screen)) {
            // Stopped before the dialog goes up, so a later tick cannot open a second one.
            poll->stop();
            DialogHost::of(screen)->show(dialog());
        }
    });
    poll->start(20);
    return screen;
}

// Ready when the list is loaded and the topmost overlay is a Dialog. With nothing on top,
// qobject_cast gets null and returns null, so the answer is false.
template <typename Dialog>
bool downloadDialogShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return downloadJobsLoaded(page) && host && qobject_cast<Dialog*>(host->top());
}

// The direct and the video page build the same dialog and differ only in this address.
OverlayDialog* galleryAddDialog(const QString& address) {
    auto* dialog = new AddDownloadJobDialog(gallerySettingsInfo(true));
    dialog->addressField()->setText(address);
    return dialog;
}

const GalleryRegistration kDownloadJobsPage{
    {u"download-jobs"_qs, u"Server downloads"_qs, &buildDownloadJobs, QSize(1100, 900)}, &downloadJobsLoaded};
// The %20 is an escaped space, so a file name taken from this address has to be decoded to read
// "Mart Raporu.zip".
const GalleryRegistration kAddDownloadDirectPage{
    {u"download-add-direct"_qs, u"Add download: direct"_qs,
     [] { return buildDownloadsWithDialog([] { return galleryAddDialog(u"https://indir.ornek.com/arsiv/Mart%20Raporu.zip"_qs); }); },
     QSize(1000, 860)},
    &downloadDialogShown<AddDownloadJobDialog>};
const GalleryRegistration kAddDownloadVideoPage{
    {u"download-add-video"_qs, u"Add download: video"_qs,
     [] { return buildDownloadsWithDialog([] { return galleryAddDialog(u"https://youtu.be/tanitim"_qs); }); },
     QSize(1000, 860)},
    &downloadDialogShown<AddDownloadJobDialog>};
// The inner lambda returns the concrete dialog; std::function converts the pointer to
// OverlayDialog*.
const GalleryRegistration kDownloadSettingsPage{
    {u"download-settings"_qs, u"Download settings"_qs,
     [] { return buildDownloadsWithDialog([] { return new DownloadSettingsDialog(gallerySettingsInfo(true)); }); },
     QSize(1000, 800)},
    &downloadDialogShown<DownloadSettingsDialog>};
// The ready check is that of the editable page: it goes by the dialog's type and does not look at
// canEdit.
const GalleryRegistration kDownloadSettingsReadOnlyPage{
    {u"download-settings-readonly"_qs, u"Download settings, read only"_qs,
     [] { return buildDownloadsWithDialog([] { return new DownloadSettingsDialog(gallerySettingsInfo(false)); }); },
     QSize(1000, 800)},
    &downloadDialogShown<DownloadSettingsDialog>};

}  // namespace

#endif
