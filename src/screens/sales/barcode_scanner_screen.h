#pragma once

#include <QWidget>

#include <memory>

#include "platform/barcode_source.h"

class AppIconAction;
class AppScreenScaffold;
class BarcodePreview;

// "Barkod Tara": the camera picture with an aiming frame and a torch toggle.
// Pushed onto an AppNavigator, it closes with the raw text of the first
// barcode it reads, once; left with its back control it closes with none.
class BarcodeScannerScreen : public QWidget {
    Q_OBJECT

public:
    explicit BarcodeScannerScreen(QWidget* parent = nullptr);
    ~BarcodeScannerScreen() override;

    BarcodeSource* source() const { return m_source.get(); }
    BarcodePreview* preview() const { return m_preview; }
    AppIconAction* torchToggle() const { return m_torch; }
    AppScreenScaffold* scaffold() const { return m_scaffold; }
    bool isHandled() const { return m_handled; }

private:
    void onCaptured(const BarcodeCapture& capture);
    void showTorch(bool on);

    std::unique_ptr<BarcodeSource> m_source;
    AppScreenScaffold* m_scaffold = nullptr;
    BarcodePreview* m_preview = nullptr;
    AppIconAction* m_torch = nullptr;
    bool m_handled = false;
};
