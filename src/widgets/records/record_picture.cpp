/*
 * Picks an image, shrinks and uploads it, and keeps the stored file's id beside the box that shows
 * it. reset() and pickAndUpload() share a generation number: each reset raises it, and an upload
 * that ends under another number leaves the id and the box alone. Both go through setUploading(),
 * which keeps the flag and the box in step. The box is held weakly, so an upload may end after its
 * box is gone.
 */
#include "widgets/records/record_picture.h"

#include "platform/image_picker.h"
#include "util/image_resize.h"
#include "util/mount_guard.h"
#include "widgets/media/media_image.h"
#include "widgets/snack_bars.h"

#include <QWidget>

#include <exception>

RecordPicture::RecordPicture(QWidget* page, std::function<bool()> formOpen)
    : m_page(page), m_formOpen(std::move(formOpen)) {}

// Only the last extension goes: "a.b.png" gives "a.b.jpg", and "scan" gives "scan.jpg".
QString RecordPicture::jpegName(const QString& pickedName) {
    const qsizetype dot = pickedName.lastIndexOf(u'.');
    return (dot < 0 ? pickedName : pickedName.left(dot)) + QStringLiteral(".jpg");
}

MediaImage* RecordPicture::buildBox(const QString& objectName, int height) {
    auto* box = new MediaImage(m_id, height, [this] {
        if (!m_uploading) {
            pickAndUpload();
        }
    });
    box->setObjectName(objectName);
    box->setEnabled(!m_uploading);
    m_box = box;
    return box;
}

void RecordPicture::reset(std::optional<QString> mediaFileId) {
    ++m_generation;
    m_id = std::move(mediaFileId);
    // Cleared here because an upload of the earlier generation returns before its own
    // setUploading(false).
    setUploading(false);
    if (m_box) {
        m_box->setMediaFileId(m_id);
    }
}

void RecordPicture::setUploading(bool uploading) {
    m_uploading = uploading;
    if (m_box) {
        m_box->setEnabled(!uploading);
    }
}

QCoro::Task<> RecordPicture::pickAndUpload() {
    MountGuard guard(m_page);
    std::optional<PickedImage> picked;
    try {
        QWidget* parent = m_page;
        picked = co_await ImagePicker::current().pickImage(parent);
    } catch (const std::exception&) {
        if (guard) {
            showCustomSnackBar(m_page, QStringLiteral("Resim yüklenemedi."), true);
        }
        co_return;
    }
    if (!guard || !picked) {
        co_return;
    }
    const int startedFor = m_generation;
    setUploading(true);
    std::optional<MediaFile> stored;
    try {
        QByteArray original = std::move(picked->bytes);
        QByteArray shrunk = co_await resizeImageToJpegBytes(std::move(original));
        stored = co_await m_media.uploadBytes(std::move(shrunk), jpegName(picked->fileName));
    } catch (const std::exception&) {
        stored.reset();  // told below as an upload without result
    }
    if (!guard || startedFor != m_generation) {
        co_return;  // the form holds another record now: its upload state is its own
    }
    setUploading(false);
    // The uploading state has ended by now, so a form opened later starts with an enabled box;
    // only the id and the message are dropped.
    if (!m_formOpen()) {
        co_return;
    }
    if (stored && stored->id && !stored->id->isEmpty()) {
        m_id = stored->id;
        if (m_box) {
            m_box->setMediaFileId(m_id);
        }
    } else {
        showCustomSnackBar(m_page, QStringLiteral("Resim yüklenemedi."), true);
    }
}
