// The library's headers switch their text() to UTF-8 with this.
#define ZX_USE_UTF8 1

#include "platform/barcode_source.h"

#include <ZXing/ReadBarcode.h>

#include <QMediaDevices>

#include "platform/camera_barcode_source.h"
#include "util/registry.h"

std::unique_ptr<BarcodeSource> BarcodeSource::make() {
    // The registry is asked on each call, so a factory registered later affects only the sources
    // made after it.
    if (auto* factory = Registry::global().tryFind<BarcodeSourceFactory>()) {
        return factory->make();
    }
    return std::make_unique<CameraBarcodeSource>(QMediaDevices::defaultVideoInput());
}

BarcodeCapture decodeBarcodes(const QImage& image) {
    BarcodeCapture capture;
    if (image.isNull()) {
        return capture;
    }
    // The view reads one brightness byte per pixel and owns no memory, so the grey copy must
    // outlive it.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    // QImage pads rows to four bytes, so the row length is passed too: a picture 10 pixels wide
    // has 12 bytes per line.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(grey.bytesPerLine()));
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view)) {
        capture.append(DetectedBarcode{QString::fromStdString(result.text())});
    }
    return capture;
}
