// The QR check-in screen showing a token (the gallery's administrator sees the
// authorised card), and the scanner page on a machine without a camera.

#include "../gallery_registry.h"
#include "../gallery_server.h"

#include <QCameraDevice>
#include <QTimer>

#include "platform/camera_barcode_source.h"
#include "screens/sales/barcode_scanner_screen.h"
#include "util/registry.h"

#ifdef VELKORA_GALLERY_PEERS
#include "peers/test_app_server.h"
#include "screens/personnel/attendance_qr_screen.h"
#endif

namespace {

// The scanner page as a machine without a camera shows it, whatever this one has.
class CameralessSources : public BarcodeSourceFactory {
public:
    std::unique_ptr<BarcodeSource> make() override {
        return std::make_unique<CameraBarcodeSource>(QCameraDevice());
    }
};

QWidget* buildScanner() {
    if (!Registry::global().has<BarcodeSourceFactory>()) {
        Registry::global().put<BarcodeSourceFactory>(std::make_unique<CameralessSources>());
    }
    return new BarcodeScannerScreen;
}

const GalleryRegistration kScanner{
    {u"barcode-scanner"_qs, u"Barcode scanner, no camera"_qs, &buildScanner, QSize(900, 700)}};

#ifdef VELKORA_GALLERY_PEERS

QWidget* buildAttendanceQr() {
    static const bool scripted = [] {
        // One fixed token, so that every build of the page draws the same code.
        galleryServer().script(
            "POST", "/attendance-qr",
            ScriptedResponse::json(200, {{"id", "3f6c2a9e-71b4-4d0e-9a55-0c1d2e3f4a5b"},
                                         {"expiresAt", "2026-03-02T09:01:00Z"}}),
            -1);
        return true;
    }();
    Q_UNUSED(scripted);
    auto* screen = new AttendanceQrScreen;
    QTimer::singleShot(0, screen, [screen] { screen->generate(); });
    return screen;
}

bool attendanceQrShown(QWidget* page) {
    auto* screen = qobject_cast<AttendanceQrScreen*>(page);
    return screen && screen->token() && !screen->isBusy();
}

const GalleryRegistration kAttendanceQr{
    {u"attendance-qr"_qs, u"QR check-in with a code"_qs, &buildAttendanceQr, QSize(1000, 800)},
    &attendanceQrShown};

#endif

}  // namespace
