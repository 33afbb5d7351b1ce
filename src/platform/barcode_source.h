// Where the scanner page reads codes from: a preview picture and a stream of
// captures, each holding the barcodes found in one picture in the order the
// decoder reported them.
#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

struct DetectedBarcode {
    QString rawText;  // empty when the code carried no text
};
using BarcodeCapture = QList<DetectedBarcode>;

class BarcodeSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // The application's source: the registered BarcodeSourceFactory's, else the
    // default camera (a source without a camera when there is none).
    static std::unique_ptr<BarcodeSource> make();

    virtual void start() = 0;
    // Releases the camera; a stopped source reports nothing more.
    virtual void stop() = 0;
    virtual bool isTorchOn() const = 0;
    virtual void toggleTorch() = 0;

Q_SIGNALS:
    void frameReady(const QImage& frame);
    void captured(const BarcodeCapture& capture);
    void torchChanged(bool on);
};

// Put in the registry to replace the camera (tests, the gallery).
class BarcodeSourceFactory {
public:
    virtual ~BarcodeSourceFactory() = default;
    virtual std::unique_ptr<BarcodeSource> make() = 0;
};

// The barcodes zxing finds in `image` (any format, any size); runs on any thread.
BarcodeCapture decodeBarcodes(const QImage& image);
