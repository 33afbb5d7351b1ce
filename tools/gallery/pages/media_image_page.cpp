// The stored-picture view in its four states (no id, resolving, a picture
// fitted inside, no address) and at the heights of list thumbnails and form
// previews, against the gallery's server: each file id's address redirects to
// a picture drawn here, answers 404 or never answers.

#include "../gallery_parts.h"
#include "../gallery_pictures.h"
#include "../gallery_registry.h"
#include "../gallery_server.h"

#ifdef VELKORA_GALLERY_PEERS

#include "peers/test_app_server.h"
#include "widgets/media/media_image.h"
#include "widgets/network_image.h"

#include <QBuffer>
#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds one gallery page of MediaImage views and tells the gallery when it can be captured. The
// page builder first scripts the test server's answers, then creates the views through sample(),
// so that their ids meet a prepared server. A picture id leads by redirect to a PNG painted in
// memory. This id is shared by the server script, the "resolving" sample and the settled check,
// which has to leave that one view out because its address request hangs.
const QString kSlowId = QStringLiteral("m-yavas");

// A landscape or portrait picture: sky, sun and hills.
std::string drawnPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x3B82F6));
    sky.setColorAt(1, QColor(0xBAE6FD));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFBBF24));
    // For the 640 by 400 landscape the sun is 640 / 6 = 106 across, so its radius is 53, centred
    // at (480, 100).
    const int sun = size.width() / 6;
    p.drawEllipse(QPoint(size.width() * 3 / 4, size.height() / 4), sun / 2, sun / 2);
    p.setBrush(QColor(0x15803D));
    // The hills are ellipses as large as the picture, pushed down so that their lower part is
    // clipped. At 640 by 400 this one starts at (-160, 240), and its upper curve forms the hill.
    p.drawEllipse(QRect(-size.width() / 4, size.height() * 3 / 5, size.width(), size.height()));
    p.setBrush(QColor(0x22C55E));
    p.drawEllipse(QRect(size.width() / 3, size.height() * 2 / 3, size.width(), size.height()));
    // Painting has to be finished before the image is encoded below.
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The copy goes by length, so zero bytes inside the PNG do not cut it short.
    return bytes.toStdString();
}

void scriptMediaAddresses(TestAppServer& server) {
    // The initialiser of a local static runs once per process, so building the page again does not
    // script the server again. The server passed on a later call is therefore ignored.
    static const bool scripted = [&server] {
        server.script("GET", "/dosyalar/manzara.png",
                      ScriptedResponse::text(200, drawnPicture(QSize(640, 400)), "image/png"), -1);
        server.script("GET", "/dosyalar/dikey.png",
                      ScriptedResponse::text(200, drawnPicture(QSize(300, 480)), "image/png"), -1);
        // The redirect target is an absolute address, put together from the server's base URL when
        // this runs.
        server.script("GET", "/media/m-manzara/url",
                      ScriptedResponse::redirect(302, server.baseUrl() + "/dosyalar/manzara.png"),
                      -1);
        server.script("GET", "/media/m-dikey/url",
                      ScriptedResponse::redirect(302, server.baseUrl() + "/dosyalar/dikey.png"),
                      -1);
        server.script("GET", "/media/m-yok/url", ScriptedResponse::json(404, Json::object()), -1);
        server.script("GET", "/media/" + kSlowId.toStdString() + "/url", ScriptedResponse::hang(),
                      -1);
        return true;
    }();
    Q_UNUSED(scripted);
}

// The fixed width gives the picture a known box to fit into. At a height of 120, the 640 by 400
// landscape scales by 0.3 to 192 by 120 and leaves 48 of the 240 width free.
QWidget* sample(const QString& id, int height, const QString& text, int width = 240) {
    auto* view = new MediaImage(id, height, [] {});
    view->setFixedWidth(width);
    return GalleryParts::captioned(view, text);
}

QWidget* buildMediaImagePage() {
    // The answers must be in place before the first view is created.
    scriptMediaAddresses(galleryServer());
    QVBoxLayout* column = nullptr;
    QWidget* page = GalleryParts::page(QStringLiteral("Stored picture"), &column);

    QVBoxLayout* states = GalleryParts::section(column, QStringLiteral("Four states, 120 high"));
    auto* stateRow = new QHBoxLayout;
    stateRow->setSpacing(20);
    stateRow->addWidget(sample(QString(), MediaImage::kPreviewHeight, QStringLiteral("no id")));
    stateRow->addWidget(sample(kSlowId, MediaImage::kPreviewHeight, QStringLiteral("resolving")));
    stateRow->addWidget(
        sample(u"m-manzara"_qs, MediaImage::kPreviewHeight, QStringLiteral("picture")));
    stateRow->addWidget(sample(u"m-yok"_qs, MediaImage::kPreviewHeight, QStringLiteral("no address")));
    stateRow->addStretch();
    states->addLayout(stateRow);

    QVBoxLayout* heights =
        GalleryParts::section(column, QStringLiteral("Thumbnail 44, previews 120 and 150"));
    auto* heightRow = new QHBoxLayout;
    heightRow->setSpacing(20);
    // Top alignment keeps the shorter samples level with the 150 high one instead of spreading or
    // centring them in the row. The widths add up to 3 * 120 + 2 * 300 = 960, plus four gaps of
    // 20, which fits the page's 1300.
    heightRow->addWidget(sample(u"m-dikey"_qs, MediaImage::kThumbnailHeight,
                                QStringLiteral("44, portrait"), 120),
                         0, Qt::AlignTop);
    heightRow->addWidget(sample(u"m-yok"_qs, MediaImage::kThumbnailHeight,
                                QStringLiteral("44, no address"), 120),
                         0, Qt::AlignTop);
    heightRow->addWidget(sample(QString(), MediaImage::kThumbnailHeight,
                                QStringLiteral("44, no id"), 120),
                         0, Qt::AlignTop);
    heightRow->addWidget(sample(u"m-dikey"_qs, MediaImage::kPreviewHeight,
                                QStringLiteral("120, portrait"), 300),
                         0, Qt::AlignTop);
    heightRow->addWidget(sample(u"m-manzara"_qs, MediaImage::kLargePreviewHeight,
                                QStringLiteral("150, landscape"), 300),
                         0, Qt::AlignTop);
    heightRow->addStretch();
    heights->addLayout(heightRow);
    column->addStretch();
    return page;
}

// Ready once every view but the one that never resolves shows its outcome.
bool mediaImagesSettled(QWidget* page) { return galleryPicturesSettled(page, kSlowId); }

const GalleryRegistration kMediaImagePage{{QStringLiteral("media-image"), QStringLiteral("Stored picture"),
                                 &buildMediaImagePage, QSize(1300, 520)},
                                &mediaImagesSettled};

}  // namespace

#endif
