// A barcode source that a test drives: it shows the pictures and reports the
// captures the test hands it, and tells whether it still runs. Register the
// factory (Registry::ScopedOverride<BarcodeSourceFactory>) before a scanner
// page is made.
#pragma once

#include <QPointer>

#include "platform/barcode_source.h"

class FakeBarcodeSource : public BarcodeSource {
    Q_OBJECT

public:
    void start() override { m_running = true; }
    void stop() override { m_running = false; }
    bool isTorchOn() const override { return m_torch; }
    void toggleTorch() override {
        m_torch = !m_torch;
        Q_EMIT torchChanged(m_torch);
    }

    bool isRunning() const { return m_running; }
    // A capture of barcodes with these texts, in order ("" for one without text).
    void capture(const QStringList& texts) {
        BarcodeCapture barcodes;
        for (const QString& text : texts) {
            barcodes.append(DetectedBarcode{text});
        }
        Q_EMIT captured(barcodes);
    }
    void show(const QImage& frame) { Q_EMIT frameReady(frame); }

private:
    bool m_running = false;
    bool m_torch = false;
};

class FakeBarcodeSourceFactory : public BarcodeSourceFactory {
public:
    std::unique_ptr<BarcodeSource> make() override {
        auto source = std::make_unique<FakeBarcodeSource>();
        m_latest = source.get();
        return source;
    }
    // The source of the latest page made; none once that page is gone.
    FakeBarcodeSource* latest() const { return m_latest; }

private:
    QPointer<FakeBarcodeSource> m_latest;
};
