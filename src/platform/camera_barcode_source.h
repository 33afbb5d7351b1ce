// The camera's pictures as a barcode source: each frame is shown, and while no
// decode runs the newest one is decoded on a worker thread; captures come back
// on the GUI thread.
#pragma once

#include <QCameraDevice>
#include <QFutureWatcher>
#include <QMediaCaptureSession>
#include <QVideoSink>

#include <memory>

#include "platform/barcode_source.h"

class QCamera;
class QVideoFrame;

class CameraBarcodeSource : public BarcodeSource {
    Q_OBJECT

public:
    // A null device gives a source without a camera: it never reports anything.
    explicit CameraBarcodeSource(const QCameraDevice& device, QObject* parent = nullptr);
    ~CameraBarcodeSource() override;

    void start() override;
    void stop() override;
    bool isTorchOn() const override;
    void toggleTorch() override;

    bool hasCamera() const { return m_camera != nullptr; }

private:
    void onFrame(const QVideoFrame& frame);

    // Made only with a camera; the session goes first, before the sink and
    // the camera it joins.
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QMediaCaptureSession> m_capture;
    QFutureWatcher<BarcodeCapture> m_decoding;
    bool m_running = false;
};
