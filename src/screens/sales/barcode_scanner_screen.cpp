/*
 * Shows the camera picture and hands the first barcode read to the enclosing navigator. The
 * barcode source drives everything by signals: frames go to the preview, torch changes to the bar
 * action, captures to onCaptured(), which stops the source and pops the screen with the text.
 */
#include "screens/sales/barcode_scanner_screen.h"

#include <QVBoxLayout>

#include "config/app_tokens.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/barcode_preview.h"
#include "widgets/core/enclosing_navigator.h"

namespace {

constexpr char32_t kFlashOn = 0xE3E7;
constexpr char32_t kFlashOff = 0xE3E6;

}  // namespace

BarcodeScannerScreen::BarcodeScannerScreen(QWidget* parent)
    : QWidget(parent), m_source(BarcodeSource::make()) {
    setObjectName(QStringLiteral("barcodeScannerScreen"));
    m_preview = new BarcodePreview;
    m_scaffold = new AppScreenScaffold(QStringLiteral("Barkod Tara"), m_preview);
    m_scaffold->setShowBack(true);
    m_torch = new AppIconAction(
        kFlashOff, [] { return AppTokens::textPrimary(); }, [this] { m_source->toggleTorch(); },
        QStringLiteral("Fener"));
    m_torch->setObjectName(QStringLiteral("scannerTorch"));
    m_scaffold->addBarAction(m_torch);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(m_scaffold);

    // Connected before start(), so no early frame or capture is missed.
    connect(m_source.get(), &BarcodeSource::frameReady, m_preview, &BarcodePreview::setFrame);
    connect(m_source.get(), &BarcodeSource::captured, this, &BarcodeScannerScreen::onCaptured);
    connect(m_source.get(), &BarcodeSource::torchChanged, this, &BarcodeScannerScreen::showTorch);
    // The action was made with the off glyph, so the source's present state is applied once by
    // hand.
    showTorch(m_source->isTorchOn());
    m_source->start();
}

BarcodeScannerScreen::~BarcodeScannerScreen() {
    // After a successful capture this is a second stop.
    m_source->stop();
}

void BarcodeScannerScreen::onCaptured(const BarcodeCapture& capture) {
    // Only the first barcode of a capture counts; later captures come too late.
    if (m_handled || capture.isEmpty() || capture.front().rawText.isEmpty()) {
        return;
    }
    // Set before stopping, so a capture delivered meanwhile is ignored. Empty captures leave it
    // unset and scanning goes on.
    m_handled = true;
    m_source->stop();
    if (AppNavigator* navigator = enclosingNavigator(this)) {
        navigator->pop(capture.front().rawText);
    }
}

void BarcodeScannerScreen::showTorch(bool on) {
    m_torch->setGlyph(on ? kFlashOn : kFlashOff);
}
