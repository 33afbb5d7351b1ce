/*
 * Takes one photograph through a window-modal dialog and returns it as a named JPEG. The dialog
 * keeps the newest camera frame while it is open; takeCameraPicture awaits its closing, copies
 * that frame out and encodes it in memory. Cancelling, a destroyed dialog and a missing frame all
 * give nothing, while a failed encoding throws.
 */
#include "platform/camera_image_picker.h"

#include <QBuffer>
#include <QCamera>
#include <QCoroSignal>
#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QImageWriter>
#include <QLabel>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

// Live preview with a take and a cancel button. The shot is simply the last frame that arrived
// before the dialog closed, read through latest().
class CameraShotDialog : public QDialog {
public:
    explicit CameraShotDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("cameraShotDialog"));
        setWindowTitle(QStringLiteral("Fotoğraf Çek"));
        setWindowModality(Qt::WindowModal);
        m_preview = new QLabel(this);
        m_preview->setObjectName(QStringLiteral("cameraShotPreview"));
        m_preview->setMinimumSize(320, 240);
        m_preview->setAlignment(Qt::AlignCenter);
        auto* take = new QPushButton(QStringLiteral("Çek"), this);
        take->setObjectName(QStringLiteral("cameraShotTake"));
        auto* cancel = new QPushButton(QStringLiteral("Vazgeç"), this);
        cancel->setObjectName(QStringLiteral("cameraShotCancel"));
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        buttons->addWidget(take);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_preview, 1);
        layout->addLayout(buttons);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(take, &QPushButton::clicked, this, [this] {
            // Before the first frame there is nothing to take, so the click is ignored and the
            // dialog stays open.
            if (!m_latest.isNull()) {
                accept();
            }
        });

        m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
        m_sink = new QVideoSink(this);
        m_session = new QMediaCaptureSession(this);
        m_session->setCamera(m_camera);
        m_session->setVideoSink(m_sink);
        connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            const QImage image = frame.toImage();
            if (image.isNull()) {
                return;
            }
            // The full-size frame is kept for the shot; only the preview is scaled down or up to
            // the label.
            m_latest = image;
            m_preview->setPixmap(QPixmap::fromImage(image).scaled(
                m_preview->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        });
        // finished is emitted for accept and reject alike, so the camera stops however the user
        // closes the dialog.
        connect(this, &QDialog::finished, m_camera, &QCamera::stop);
        m_camera->start();
    }

    QImage latest() const { return m_latest; }

private:
    QLabel* m_preview = nullptr;
    QCamera* m_camera = nullptr;
    QVideoSink* m_sink = nullptr;
    QMediaCaptureSession* m_session = nullptr;
    QImage m_latest;
};

}  // namespace

QCoro::Task<std::optional<PickedImage>> takeCameraPicture(QWidget* parent) {
    // The parent may delete the dialog during the wait; the guarded pointer then becomes null
    // instead of dangling.
    QPointer<CameraShotDialog> dialog = new CameraShotDialog(parent);
    // open() returns at once, so the wait happens in the coroutine and not in a nested event loop.
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    if (!dialog) {
        co_return std::nullopt;
    }
    const QImage shot = dialog->latest();
    // Needed on this path because closing a dialog only hides it, and with a parent it would
    // otherwise stay until the parent goes.
    dialog->deleteLater();
    if (result != QDialog::Accepted || shot.isNull()) {
        co_return std::nullopt;
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, so no temporary file is involved.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    if (!writer.write(shot)) {
        throw ImagePickError("the camera picture cannot be encoded: " +
                             writer.errorString().toStdString());
    }
    // The name carries the local time to the second: a shot at 14:07:09 ends in "_140709.jpg", and
    // two shots within one second share a name.
    const QString name = QStringLiteral("kamera_") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")) +
                         QStringLiteral(".jpg");
    co_return PickedImage{name, bytes};
}
