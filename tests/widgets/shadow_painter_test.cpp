// Blurred shadows from the cache.

#include "widgets/shadow_painter.h"
#include "config/box_shadow.h"
#include "design_test_fixture.h"
#include "widgets/alpha_blur.h"

#include <QPainter>

namespace {

// The canvas starts fully transparent, so any alpha read from the result was put there by the
// shadow.
QImage shadowOf(QSize canvasSize, const QRectF& box, qreal radius, const BoxShadow& shadow) {
    QImage image(canvasSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    ShadowPainter::paint(p, box, radius, shadow);
    return image;
}

// A sum of 0 proves that no pixel was touched, wherever a stray shadow might have landed.
qint64 alphaSum(const QImage& image) {
    qint64 sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += image.pixelColor(x, y).alpha();
        }
    }
    return sum;
}

// Opaque black, no offset, a blur of 12 and no spread: the base look that other tests vary one
// value at a time.
const BoxShadow kSoft{QColor(0, 0, 0, 255), QPointF(0, 0), 12, 0};

}  // namespace

class ShadowPainterTest : public DesignTest {};

TEST_F(ShadowPainterTest, BlurSpreadsAlphaWithoutLosingIt) {
    QImage alpha(41, 41, QImage::Format_Alpha8);
    alpha.fill(0);
    alpha.setPixel(20, 20, 255);
    QImage square(41, 41, QImage::Format_Alpha8);
    square.fill(0);
    // An 11 × 11 block over 15–25, centred on pixel 20 of 41. That makes columns 10 and 30 mirror
    // images, and leaves 15 empty pixels on every side for the blur to spread into.
    for (int y = 15; y < 26; ++y) {
        std::fill_n(square.scanLine(y) + 15, 11, uchar(200));
    }
    const auto sum = [](const QImage& a) {
        qint64 s = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                s += a.constScanLine(y)[x];
            }
        }
        return s;
    };
    // 121 pixels of 200 make 24200, so the blur may gain or lose about 726.
    const qint64 before = sum(square);
    blurAlpha(square, 3.0);
    EXPECT_NEAR(double(sum(square)), double(before), before * 0.03);
    // Symmetric about the centre, and softened.
    EXPECT_EQ(square.constScanLine(20)[10], square.constScanLine(20)[30]);
    EXPECT_EQ(square.constScanLine(10)[20], square.constScanLine(30)[20]);
    // The centre must have given alpha away, and column 12, three pixels outside the block, must
    // have received some.
    EXPECT_LT(square.constScanLine(20)[20], 200);
    EXPECT_GT(square.constScanLine(20)[12], 0);
}

TEST_F(ShadowPainterTest, TransparentOrEmptyShadowsPaintNothing) {
    const BoxShadow clear{QColor(0, 0, 0, 0), QPointF(0, 4), 10, 0};
    EXPECT_EQ(alphaSum(shadowOf(QSize(100, 100), QRectF(20, 20, 60, 60), 8, clear)), 0);
    // A spread of -40 takes 80 from a side of 60, leaving no box to cast a shadow.
    const BoxShadow shrunk{QColor(Qt::black), QPointF(0, 0), 10, -40};
    EXPECT_EQ(alphaSum(shadowOf(QSize(100, 100), QRectF(20, 20, 60, 60), 8, shrunk)), 0);
}

TEST_F(ShadowPainterTest, ShadowsFollowOffsetAndStayWithinTheirReach) {
    const BoxShadow down{QColor(Qt::black), QPointF(0, 10), 8, 0};
    // The box spans 60 to 140, so rows 146 and 54 both lie 6 pixels outside it. Without the offset
    // of 10 they would be equally dark.
    const QImage image = shadowOf(QSize(200, 200), QRectF(60, 60, 80, 80), 8, down);
    // Stronger below the box than above it.
    EXPECT_GT(image.pixelColor(100, 146).alpha(), image.pixelColor(100, 54).alpha());
    // Rounded up to whole pixels, then tested 2 further out, beyond the bottom and left edges. The
    // reach must include the offset, or the bottom check would fail.
    const int reach = int(std::ceil(ShadowPainter::reach(down)));
    EXPECT_EQ(image.pixelColor(100, 140 + reach + 2).alpha(), 0);
    EXPECT_EQ(image.pixelColor(60 - reach - 2, 100).alpha(), 0);
}

TEST_F(ShadowPainterTest, OnePicturePerLookWhateverTheSize) {
    // The cache is shared by the whole process, so pictures from earlier tests have to go before
    // counting.
    ShadowPainter::clearCache();
    for (const int width : {120, 240, 480}) {
        shadowOf(QSize(600, 200), QRectF(40, 40, width, 100), 8, kSoft);
    }
    EXPECT_EQ(ShadowPainter::cachedPictureCount(), 1);
    // Fading colours reuse it too; another blur does not.
    BoxShadow faint = kSoft;
    // The colour's alpha is applied when painting and is not part of what tells cached pictures
    // apart.
    faint.color.setAlphaF(0.3f);
    shadowOf(QSize(600, 200), QRectF(40, 40, 200, 100), 8, faint);
    EXPECT_EQ(ShadowPainter::cachedPictureCount(), 1);
    BoxShadow wider = kSoft;
    wider.blur = 20;
    shadowOf(QSize(600, 200), QRectF(40, 40, 200, 100), 8, wider);
    EXPECT_EQ(ShadowPainter::cachedPictureCount(), 2);
}

TEST_F(ShadowPainterTest, StretchedEdgesMatchAcrossSizes) {
    // The profile across the middle of the bottom edge is the same for a
    // narrow and a wide box.
    const QImage narrow = shadowOf(QSize(600, 200), QRectF(40, 40, 160, 100), 8, kSoft);
    const QImage wide = shadowOf(QSize(600, 200), QRectF(40, 40, 480, 100), 8, kSoft);
    // Columns 120 and 280 are the middles of the two boxes. The rows run from 10 pixels inside the
    // bottom edge at 140 to well outside it, with a difference of 2 allowed.
    for (int y = 130; y < 175; y += 3) {
        EXPECT_NEAR(narrow.pixelColor(120, y).alpha(), wide.pixelColor(280, y).alpha(), 2) << y;
    }
}

TEST_F(ShadowPainterTest, AlphaOfTheColourScalesTheShadow) {
    BoxShadow half = kSoft;
    half.color.setAlphaF(0.5f);
    const QImage full = shadowOf(QSize(200, 200), QRectF(60, 60, 80, 80), 8, kSoft);
    const QImage faded = shadowOf(QSize(200, 200), QRectF(60, 60, 80, 80), 8, half);
    const int a = full.pixelColor(100, 146).alpha();
    // A faint sample would let the tolerance of 2 hide a wrong scale, so the full shadow has to be
    // clearly visible here first.
    ASSERT_GT(a, 40);
    EXPECT_NEAR(faded.pixelColor(100, 146).alpha(), a / 2.0, 2);
}
