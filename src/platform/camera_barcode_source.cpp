/*
 * Turns camera frames into previews and barcode captures. A frame enters onFrame, goes out at once
 * as a preview and, if the decoder is idle, also to a pool thread; the watcher turns the finished
 * result into a capture. start() and stop() set m_running, which is checked at both ends of that
 * path. Without a camera start() leaves it false.
 */
#include "platform/camera_barcode_source.h"

#include <QCamera>
#include <QVideoFrame>
#include <QtConcurrent>

CameraBarcodeSource::CameraBarcodeSource(const QCameraDevice& device, QObject* parent)
    : BarcodeSource(parent) {
    if (!device.isNull()) {
        m_camera = std::make_unique<QCamera>(device);
        m_sink = std::make_unique<QVideoSink>();
        m_capture = std::make_unique<QMediaCaptureSession>();
        m_capture->setCamera(m_camera.get());
        m_capture->setVideoSink(m_sink.get());
        connect(m_camera.get(), &QCamera::torchModeChanged, this,
                [this] { Q_EMIT torchChanged(isTorchOn()); });
        connect(m_sink.get(), &QVideoSink::videoFrameChanged, this, &CameraBarcodeSource::onFrame);
    }
    connect(&m_decoding, &QFutureWatcher<BarcodeCapture>::finished, this, [this] {
        // A decode still running when stop() is called ends later; its result is dropped here.
        if (m_running) {
            Q_EMIT captured(m_decoding.result());
        }
    });
}

CameraBarcodeSource::~CameraBarcodeSource() {
    stop();
}

void CameraBarcodeSource::start() {
    if (m_camera) {
        m_running = true;
        m_camera->start();
    }
}

void CameraBarcodeSource::stop() {
    m_running = false;
    if (m_camera) {
        m_camera->stop();
    }
}

bool CameraBarcodeSource::isTorchOn() const {
    return m_camera && m_camera->torchMode() == QCamera::TorchOn;
}

void CameraBarcodeSource::toggleTorch() {
    if (m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn)) {
        m_camera->setTorchMode(isTorchOn() ? QCamera::TorchOff : QCamera::TorchOn);
    }
}

void CameraBarcodeSource::onFrame(const QVideoFrame& frame) {
    // Drops a frame delivered after stop().
    if (!m_running) {
        return;
    }
    const QImage image = frame.toImage();
    if (image.isNull()) {
        return;
    }
    Q_EMIT frameReady(image);
    // Frames that arrive while one is decoded are only shown.
    if (!m_decoding.isRunning()) {
        // The task holds its own image and never touches this object, so it may finish after the
        // source is gone.
        m_decoding.setFuture(QtConcurrent::run([image] { return decodeBarcodes(image); }));
    }
}
