// The scanner page: the first code read comes back once, captures whose first
// barcode has no text are passed over, the back control brings nothing back,
// the camera is released with the page, and without a camera the page shows
// its empty preview.

#include "screens/sales/barcode_scanner_screen.h"

#include <gtest/gtest.h>

#include <QCameraDevice>
#include <QCoreApplication>
#include <QPointer>

#include "platform/camera_barcode_source.h"
#include "support/fake_barcode_source.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/registry.h"
#include "widgets/animations/animation_time_scale.h"
#include "widgets/app_icon_action.h"
#include "widgets/app_navigator.h"
#include "widgets/app_page_route.h"
#include "widgets/app_screen_scaffold.h"
#include "widgets/barcode_preview.h"
#include "widgets/glyph_button.h"

namespace {

// The torch toggle shows the glyph for the present state, not for what the next click would do:
// Off while the torch is dark, On while it is lit.
constexpr char32_t kScannerFlashOn = 0xE3E7;
constexpr char32_t kScannerFlashOff = 0xE3E6;

// Suspends until the route is popped, then fills `*result`. A page closed without an answer still
// stores an invalid QVariant, so a set optional means "closed" and isValid() tells whether a code
// came back.
QCoro::Task<> awaitScannerPush(AppNavigator* navigator, PageRoute* route,
                        std::optional<QVariant>* result) {
    *result = co_await navigator->push(route);
}

// Every test starts with two pages on the navigator, a root and an opener, and the scanner goes on
// top as the third. That is why a depth of 2 after closing means that exactly one page was popped.
class BarcodeScannerScreenTest : public ::testing::Test {
protected:
    BarcodeScannerScreenTest() {
        // The time scale is global to the process, so the destructor has to put it back to 1.0 for
        // the tests that follow.
        AnimationTimeScale::set(0);
        window.resize(800, 600);
        navigator = new AppNavigator(new QWidget, &window);
        navigator->setGeometry(window.rect());
        window.show();
        // The page that opens the scanner: a second close would take it too.
        navigator->pushRoute(new AppPageRoute(new QWidget));
    }
    // The navigator goes first, while `result` and `pushed` are still alive, because a push that
    // is still waiting is resumed by this and writes through the pointer to `result`.
    ~BarcodeScannerScreenTest() override {
        // A scanner still open answers its opener with nothing, from the loop.
        delete navigator;
        QCoreApplication::processEvents();
        // Without a running event loop, processEvents() leaves objects handed to deleteLater()
        // waiting, so they are flushed here by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.hide();
        AnimationTimeScale::set(1.0);
    }

    // The QCoro task starts at once and runs up to its co_await, so the push is already under way
    // when the events are processed. The tests use the returned pointer only while the page is
    // open.
    BarcodeScannerScreen* open() {
        auto* screen = new BarcodeScannerScreen;
        pushed.emplace(awaitScannerPush(navigator, new AppPageRoute(screen), &result));
        QCoreApplication::processEvents();
        return screen;
    }

    // Waits for any outcome, a code or nothing; callers then look into `result` to tell them
    // apart.
    bool closed() {
        return waitUntil([this] { return result.has_value(); });
    }

    // Declared before the override that refers to it and before the window, so it is destroyed
    // after both.
    FakeBarcodeSourceFactory sources;
    Registry::ScopedOverride<BarcodeSourceFactory> sourcesOverride{sources};
    QWidget window;
    AppNavigator* navigator = nullptr;
    std::optional<QVariant> result;
    std::optional<QCoro::Task<>> pushed;
};

// Both captures arrive before the event loop runs again, so the second one reaches a page that has
// already accepted a code but is not gone yet.
TEST_F(BarcodeScannerScreenTest, TwoQuickCapturesReturnTheFirstCodeOnce) {
    open();
    FakeBarcodeSource* source = sources.latest();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->isRunning());
    source->capture({u"4006381333931"_qs});
    source->capture({u"8690504000013"_qs});
    ASSERT_TRUE(closed());
    EXPECT_EQ(result->toString(), u"4006381333931"_qs);
    // The opener's page is still there, and the camera went with the page.
    EXPECT_TRUE(waitUntil([this] { return sources.latest() == nullptr; }));
    // Had the second capture popped a page too, the opener would be gone and the depth would be 1.
    EXPECT_EQ(navigator->depth(), 2);
}

// Only the first barcode of a capture counts: the second capture holds a readable code in second
// place and is still passed over as a whole.
TEST_F(BarcodeScannerScreenTest, ACaptureWhoseFirstBarcodeHasNoTextIsPassedOver) {
    BarcodeScannerScreen* screen = open();
    QPointer<FakeBarcodeSource> source = sources.latest();
    source->capture({});
    source->capture({QString(), u"4006381333931"_qs});
    // Gives a wrongly accepted code the chance to reach `result` before its absence is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.has_value());
    EXPECT_FALSE(screen->isHandled());
    EXPECT_TRUE(source->isRunning());
    source->capture({u"QR-1"_qs, u"QR-2"_qs});
    ASSERT_TRUE(closed());
    EXPECT_EQ(result->toString(), u"QR-1"_qs);
}

TEST_F(BarcodeScannerScreenTest, BackReturnsNothingAndReleasesTheCamera) {
    BarcodeScannerScreen* screen = open();
    screen->scaffold()->leadingButton()->click();
    ASSERT_TRUE(closed());
    // The optional is set but the QVariant in it is invalid, which is how the opener sees a
    // cancelled scan.
    EXPECT_FALSE(result->isValid());
    EXPECT_TRUE(waitUntil([this] { return sources.latest() == nullptr; }));
    EXPECT_EQ(navigator->depth(), 2);
}

// No events are processed between a click and its check, so the glyph has to change within the
// click itself.
TEST_F(BarcodeScannerScreenTest, TheTorchIconFollowsTheSource) {
    BarcodeScannerScreen* screen = open();
    EXPECT_EQ(screen->torchToggle()->glyph(), kScannerFlashOff);
    screen->torchToggle()->click();
    EXPECT_TRUE(sources.latest()->isTorchOn());
    EXPECT_EQ(screen->torchToggle()->glyph(), kScannerFlashOn);
    screen->torchToggle()->click();
    EXPECT_EQ(screen->torchToggle()->glyph(), kScannerFlashOff);
}

TEST_F(BarcodeScannerScreenTest, ThePictureCoversThePreviewUnderTheAimingFrame) {
    BarcodeScannerScreen* screen = open();
    // Four times as wide as high, unlike the preview: fitted into a width of 800 it would be only
    // 200 high and leave bands above and below.
    QImage wide(400, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    sources.latest()->show(wide);
    BarcodePreview* preview = screen->preview();
    const QImage shown = preview->grab().toImage();
    const QRect aim = preview->aimingFrame();
    EXPECT_EQ(aim.size(), QSize(250, 150));
    EXPECT_EQ(aim.center(), preview->rect().center());
    // Cropped, not fitted: no black band anywhere.
    for (const QPoint corner : {QPoint(1, 1), QPoint(shown.width() - 2, shown.height() - 2)}) {
        EXPECT_EQ(shown.pixelColor(corner), QColor(Qt::red));
    }
    EXPECT_EQ(shown.pixelColor(aim.center()), QColor(Qt::red));
    // One pixel inside the top edge lies the white line of the frame, while its middle lets the
    // picture through.
    EXPECT_EQ(shown.pixelColor(aim.center().x(), aim.top() + 1), QColor(Qt::white));
}

// Builds the real camera source on a null device, so the result does not depend on whether the
// machine running the test has a camera.
class ScannerWithoutCamera : public BarcodeSourceFactory {
public:
    std::unique_ptr<BarcodeSource> make() override {
        return std::make_unique<CameraBarcodeSource>(QCameraDevice());
    }
};

TEST_F(BarcodeScannerScreenTest, WithoutACameraThePreviewStaysEmptyAndBackReturnsNothing) {
    ScannerWithoutCamera noCamera;
    // Takes the place of the fixture's fake until the end of this test. It must exist before
    // open(), and `noCamera` is declared first so that it outlives it.
    Registry::ScopedOverride<BarcodeSourceFactory> cameraless{noCamera};
    BarcodeScannerScreen* screen = open();
    // The cast holds because the factory above makes no other kind of source.
    EXPECT_FALSE(static_cast<CameraBarcodeSource*>(screen->source())->hasCamera());
    // With no camera there is no torch to light, so the click must leave the icon at Off.
    screen->torchToggle()->click();
    EXPECT_EQ(screen->torchToggle()->glyph(), kScannerFlashOff);
    const QImage shown = screen->preview()->grab().toImage();
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(screen->preview()->rect().center()), QColor(Qt::black));
    screen->scaffold()->leadingButton()->click();
    ASSERT_TRUE(closed());
    EXPECT_FALSE(result->isValid());
}

}  // namespace
