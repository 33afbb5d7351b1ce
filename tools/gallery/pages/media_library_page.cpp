// The file library against the gallery's server: a list of every type and
// visibility (wide and narrow), and the upload sheet on both tabs, the file
// tab with three picked files.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "controllers/media/media_controller.h"
#include "peers/test_app_server.h"
#include "platform/file_dialogs.h"
#include "screens/media/media_library_screen.h"
#include "screens/media/media_search_screen.h"
#include "util/registry.h"
#include "widgets/dialog_host.h"
#include "widgets/media/upload_dialog.h"
#include "widgets/text_controller.h"

#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

Json libraryFile(const char* id, const char* name, const char* visibility, int64_t size,
                 const char* created) {
    return {{"id", id},         {"originalName", name}, {"seafilePath", std::string("/c1/") + name},
            {"fileSize", size}, {"visibility", visibility}, {"createTime", created}};
}

// Hands out three files of a folder made once, as if the user picked them.
class GalleryFileDialogs : public FileDialogs {
public:
    // Answers at once without showing a picker, whatever options are asked for. The names go
    // through fromUtf8 because one of them holds a letter outside ASCII.
    QCoro::Task<QStringList> openFiles(FileDialogOptions) override {
        QStringList files;
        for (const char* name : {"Mart Faturası.pdf", "tanitim-videosu.mp4", "stok.xlsx"}) {
            files.append(m_folder.filePath(QString::fromUtf8(name)));
        }
        co_return files;
    }
    // Gives no path, so a caller has nowhere to save to.
    QCoro::Task<std::optional<QString>> saveFile(FileDialogOptions) override {
        co_return std::nullopt;
    }

private:
    // The folder is removed together with this object, so the paths are good for as long as the
    // registry keeps it.
    QTemporaryDir m_folder;
};

void ensureLibraryBackEnd() {
    // The static guard matters for the registry too: the two entries at the end are put without
    // looking for earlier ones, and a second run would replace the controller that an open screen
    // uses.
    static const bool ready = [] {
        TestAppServer& server = galleryServer();
        // The sizes cover several units, from 48230 bytes through 5242880 (5 * 1024 * 1024) to
        // 1073741824 (1024 cubed). The last file is written out by hand because libraryFile()
        // always sets a visibility and a creation time, and this one has neither.
        const Json files = {
            libraryFile("m1", "2025 Yıllık Rapor.pdf", "CORPORATION", 2411724, "2025-03-02T09:15:00"),
            libraryFile("m2", "Tanıtım videosu (kurgu son hali, 4K).mp4", "PUBLIC", 734003200,
                        "2025-02-27T16:40:00"),
            libraryFile("m3", "Mağaza vitrini.jpg", "BUSINESS", 845312, "2025-02-20T11:05:00"),
            libraryFile("m4", "Toplantı kaydı.m4a", "PRIVATE", 18874368, "2025-02-18T14:00:00"),
            libraryFile("m5", "Stok sayımı Şubat.xlsx", "BUSINESS", 48230, "2025-02-15T08:30:00"),
            libraryFile("m6", "Sözleşme taslağı.docx", "PRIVATE", 96400, "2025-02-10T10:10:00"),
            libraryFile("m7", "Bayi sunumu.pptx", "CORPORATION", 5242880, "2025-02-01T13:45:00"),
            {{"id", "m8"}, {"originalName", "yedek.zip"}, {"seafilePath", "/c1/yedek.zip"},
             {"fileSize", 1073741824}},
        };
        server.script("GET", "/media/files/my", ScriptedResponse::json(200, files), -1);
        // The three hits differ in form: tags come as an array, as a single string and as null,
        // one hit has no name and another no snippet.
        server.script(
            "GET", "/media/maintenance/search",
            ScriptedResponse::json(200, Json::parse(R"([
                {"fileId": "m1", "originalName": "2025 Yıllık Rapor.pdf",
                 "tags": ["rapor", "yıllık", "finans"],
                 "snippet": "…toplam ciro bir önceki yıla göre yüzde 18 arttı…"},
                {"fileId": "m9", "tags": "fiş",
                 "snippet": "MARKET A.Ş. — TOPLAM 1.250,00 TL"},
                {"fileId": "m5", "originalName": "Stok sayımı Şubat.xlsx", "tags": null}])")),
            -1);
        // The counts agree with each other, 126 + 2 = 128, and with the two listed problems. The
        // second problem has neither a name nor a message.
        server.script("GET", "/media/maintenance/integrity",
                      ScriptedResponse::json(200, Json::parse(R"({
                          "checked": 128, "ok": 126, "problems": 2, "problemList": [
                          {"fileId": "m4", "originalName": "Toplantı kaydı.m4a",
                           "status": "MISSING", "message": "Depoda dosya bulunamadı"},
                          {"fileId": "m-eski", "status": "CHECKSUM_MISMATCH"}]})")),
                      -1);
        Registry::global().put<MediaController>(std::make_unique<MediaController>());
        Registry::global().put<FileDialogs>(std::make_unique<GalleryFileDialogs>());
        return true;
    }();
    Q_UNUSED(ready);
}

QWidget* buildLibrary() {
    ensureLibraryBackEnd();
    // The controller is shared between pages, so a query left by an earlier one is cleared before
    // the screen is created.
    Registry::global().find<MediaController>().query.set(QString());
    return new MediaLibraryScreen;
}

bool libraryLoaded(QWidget* page) {
    auto* screen = qobject_cast<MediaLibraryScreen*>(page);
    return screen && screen->view() == MediaLibraryScreen::View::List;
}

// The cast relies on buildLibrary() returning a MediaLibraryScreen. A timer owned by the screen
// looks every 20 ms whether the list is there, and ends with the screen if that goes first.
QWidget* buildUpload(int tab) {
    auto* screen = static_cast<MediaLibraryScreen*>(buildLibrary());
    auto* poll = new QTimer(screen);
    QObject::connect(poll, &QTimer::timeout, screen, [screen, poll, tab] {
        if (!libraryLoaded(screen)) {
            return;
        }
        // Stopped before the dialog is opened, so that no further tick can open a second one.
        poll->stop();
        auto* dialog = new UploadDialog(Registry::global().find<MediaController>());
        DialogHost::of(screen)->show(dialog);
        dialog->tabs()->setCurrentIndex(tab);
        // Tab 0 is the file tab. Picking here fills it without a user, with the gallery's own
        // FileDialogs in the registry.
        if (tab == 0) {
            dialog->pickFiles();
        }
    });
    poll->start(20);
    return screen;
}

// The address tab, index 1, is ready as soon as it is current, while the file tab also needs at
// least one picked file.
bool uploadShown(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    auto* dialog = host ? qobject_cast<UploadDialog*>(host->top()) : nullptr;
    return dialog && (dialog->tabs()->currentIndex() == 1 || !dialog->pickedFiles().isEmpty());
}

// The query text is set at once, but the search starts on a later turn of the event loop, after
// the screen has been returned.
QWidget* buildSearch() {
    ensureLibraryBackEnd();
    auto* screen = new MediaSearchScreen;
    screen->query()->setText(QStringLiteral("rapor"));
    QTimer::singleShot(0, screen, [screen] { screen->search(); });
    return screen;
}

// Needs both a non-empty result list and an integrity report, so an empty answer to the search
// would keep the page from becoming ready.
bool searchShown(QWidget* page) {
    auto* screen = qobject_cast<MediaSearchScreen*>(page);
    return screen && !screen->results().empty() && screen->integrity().has_value();
}

const GalleryRegistration kSearch{
    {u"media-search"_qs, u"File content search"_qs, &buildSearch, QSize(1000, 860)}, &searchShown};
const GalleryRegistration kWide{
    {u"media-library"_qs, u"File library"_qs, &buildLibrary, QSize(1280, 860)}, &libraryLoaded};
const GalleryRegistration kNarrow{
    {u"media-library-narrow"_qs, u"File library, narrow"_qs, &buildLibrary, QSize(520, 860)},
    &libraryLoaded};
const GalleryRegistration kUploadFiles{
    {u"media-upload-files"_qs, u"Upload sheet: files"_qs, [] { return buildUpload(0); },
     QSize(1000, 800)},
    &uploadShown};
const GalleryRegistration kUploadAddress{
    {u"media-upload-address"_qs, u"Upload sheet: address"_qs, [] { return buildUpload(1); },
     QSize(1000, 800)},
    &uploadShown};

}  // namespace

#endif
