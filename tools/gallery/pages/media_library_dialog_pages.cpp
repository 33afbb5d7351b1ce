// The content screens' picture chooser over a window, against the gallery's
// server with a site of six pictures: the upload tab, the address tab with a
// typed address, and the library with two pictures chosen.
#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QTabBar>
#include <QTimer>

#include <memory>

#include "controllers/cms/post_controller.h"
#include "peers/test_app_server.h"
#include "services/cms/post_service.h"
#include "util/registry.h"
#include "widgets/app_form_field.h"
#include "widgets/cms/media_library_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/network_image.h"

namespace {

// Shows the picture chooser dialog in three situations, one gallery page for each. The server is
// first given six painted pictures and a list of their addresses under this site id, and the
// dialog is opened with the same id so that it finds them. The builder returns an empty page and
// opens the dialog from the event loop. The ready check then looks the dialog up through the
// page's host, and for the library page it also makes the selection that the capture shows.
const char* const kGallerySite = "gallery-site";

// An even shape gives a circle and an odd one a fixed rounded rectangle. Shapes 0, 2 and 4 have
// radii of 120, 160 and 200, and the largest spans x from 40 to 440, still inside the 480 width.
std::string mediaLibraryPicture(const QColor& from, const QColor& to, int shape) {
    QImage image(QSize(480, 600), QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient back(0, 0, 480, 600);
    back.setColorAt(0, from);
    back.setColorAt(1, to);
    p.fillRect(image.rect(), back);
    p.setPen(Qt::NoPen);
    // An alpha of 90 out of 255 lets the gradient show through the figure.
    p.setBrush(QColor(255, 255, 255, 90));
    if (shape % 2 == 0) {
        p.drawEllipse(QPoint(240, 260), 120 + 20 * shape, 120 + 20 * shape);
    } else {
        p.drawRoundedRect(QRect(90, 150, 300, 260), 30, 30);
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void ensureMediaLibraryBackEnd() {
    // Runs once per process, however many of the three pages are built.
    static const bool ready = [] {
        TestAppServer& server = galleryServer();
        const std::pair<const char*, std::pair<QColor, QColor>> pictures[] = {
            {"vitrin-ilkbahar.png", {QColor(0x0F766E), QColor(0x5EEAD4)}},
            {"kampanya-afis.png", {QColor(0x1E3A8A), QColor(0x93C5FD)}},
            {"ekip-fotografi-2025-yilbasi-kutlamasi.png", {QColor(0x9A3412), QColor(0xFDBA74)}},
            {"urun-kahve.png", {QColor(0x3F3F46), QColor(0xA1A1AA)}},
            {"logo.png", {QColor(0x6D28D9), QColor(0xC4B5FD)}},
            {"magaza-ic.png", {QColor(0x15803D), QColor(0xBBF7D0)}},
        };
        std::vector<Json> addresses;
        // Counts from 0 to 5 along the list, so circles and rectangles alternate.
        int shape = 0;
        for (const auto& [name, colours] : pictures) {
            const std::string path = std::string("/site-images/") + name;
            server.script(
                "GET", path,
                ScriptedResponse::text(
                    200, mediaLibraryPicture(colours.first, colours.second, shape++), "image/png"),
                -1);
            addresses.push_back(server.baseUrl() + path);
        }
        server.seed(std::string("/cms-images/") + kGallerySite, addresses);
        Registry& registry = Registry::global();
        // An entry that another page has already registered is kept, since replacing it would pull
        // it from under whoever uses it.
        if (!registry.has<PostService>()) {
            registry.put<PostService>(std::make_unique<PostService>());
        }
        if (!registry.has<PostController>()) {
            registry.put<PostController>(std::make_unique<PostController>());
        }
        return true;
    }();
    Q_UNUSED(ready);
}

enum class MediaShot { Upload, Url, Library };

QWidget* buildMediaLibraryDialog(MediaShot shot) {
    ensureMediaLibraryBackEnd();
    auto* page = new QWidget;
    // The dialog is opened on a later turn of the event loop, after the page has been returned to
    // its caller. With the page as context object, the call is dropped if the page is deleted
    // first.
    QTimer::singleShot(0, page, [page, shot] {
        auto* dialog = new MediaLibraryDialog(QString::fromLatin1(kGallerySite));
        DialogHost::of(page)->show(dialog);
        // Upload has no branch here, so that page shows the tab the dialog opens with.
        if (shot == MediaShot::Url) {
            dialog->tabs()->setCurrentIndex(MediaLibraryDialog::UrlTab);
            dialog->urlField()->setText(
                QStringLiteral("https://cdn.ornek.com/gorseller/kapak.jpg"));
        } else if (shot == MediaShot::Library) {
            dialog->tabs()->setCurrentIndex(MediaLibraryDialog::LibraryTab);
        }
    });
    return page;
}

// Gives null when the page has no host or when something other than this dialog is on top, which
// the ready check treats as not ready yet.
MediaLibraryDialog* shownMediaLibrary(QWidget* page) {
    DialogHost* host = DialogHost::of(page);
    return host ? qobject_cast<MediaLibraryDialog*>(host->top()) : nullptr;
}

// This check also acts: on the library page it chooses two pictures once the tiles exist. The
// other two pages are ready as soon as the dialog has stopped loading.
bool mediaLibraryReady(QWidget* page, MediaShot shot) {
    MediaLibraryDialog* dialog = shownMediaLibrary(page);
    if (!dialog || dialog->isLoading()) {
        return false;
    }
    if (shot != MediaShot::Library) {
        return true;
    }
    if (dialog->tiles().isEmpty()) {
        return false;
    }
    // Toggling a second time would undo the choice, so a repeated check must find the selection
    // empty before it toggles. The third picture is chosen before the first, which makes the order
    // of choice differ from the order of the list.
    if (dialog->selection().isEmpty()) {
        dialog->toggleSelection(dialog->library().value(2));
        dialog->toggleSelection(dialog->library().value(0));
    }
    // Tiles out of view load only once scrolled to.
    for (MediaLibraryTile* tile : dialog->tiles()) {
        const NetworkImage::State state = tile->picture()->state();
        // A visible tile holds the page back while its picture is empty or loading; any other
        // state counts as an outcome.
        if (!tile->visibleRegion().isEmpty() &&
            (state == NetworkImage::State::Loading || state == NetworkImage::State::Empty)) {
            return false;
        }
    }
    return true;
}

// The lambdas bind the shot, because the builder takes no argument and the check takes just the
// page. Both must name the same shot, or the check would wait for something the builder did not
// set up.
const GalleryRegistration kMediaUploadPage{
    {u"media-library-dialog"_qs, u"Picture chooser: upload tab"_qs,
     [] { return buildMediaLibraryDialog(MediaShot::Upload); }, QSize(900, 720)},
    [](QWidget* page) { return mediaLibraryReady(page, MediaShot::Upload); }};
const GalleryRegistration kMediaUrlPage{
    {u"media-library-dialog-url"_qs, u"Picture chooser: address tab"_qs,
     [] { return buildMediaLibraryDialog(MediaShot::Url); }, QSize(900, 720)},
    [](QWidget* page) { return mediaLibraryReady(page, MediaShot::Url); }};
const GalleryRegistration kMediaGridPage{
    {u"media-library-dialog-grid"_qs, u"Picture chooser: library with two chosen"_qs,
     [] { return buildMediaLibraryDialog(MediaShot::Library); }, QSize(900, 720)},
    [](QWidget* page) { return mediaLibraryReady(page, MediaShot::Library); }};

}  // namespace

#endif
