// Shrinking pictures for upload, over pictures drawn here: sizes, formats,
// content that is no picture and pictures that cannot be decoded.

#include "util/image_resize.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/bicubic_resampler.h"

namespace {

// Fills the whole picture before painting, since a QImage made from a size starts with undefined
// pixels. The ellipse gives the encoders curved edges to store rather than one flat colour.
QImage drawn(QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(30, 90, 160));
    QPainter painter(&image);
    painter.setBrush(QColor(240, 200, 40));
    painter.drawEllipse(QRect(QPoint(0, 0), size));
    return image;
}

// Quality -1 leaves the choice to Qt's writer for the format. A failed save is recorded without
// ending the test, and the message names the format, so a missing image plugin shows up by name.
QByteArray encoded(const QImage& image, const char* format, int quality = -1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format, quality)) << format;
    return bytes;
}

// Runs the task to its end on the spot. The failure tests rely on an exception inside the
// coroutine coming out of this call.
QByteArray shrunk(const QByteArray& bytes) {
    return runCoroutine(resizeImageToJpegBytes(bytes));
}

struct Decoded {
    QByteArray format;
    QSize size;
};

// Gives the reader no format, so the answer comes from the bytes themselves. The format is asked
// while the buffer still stands at its start. Bytes that can't be decoded yield a null image and
// so the size 0 x 0, which matches no expected size here.
Decoded decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    return {format, reader.read().size()};
}

// The first value of the first quantisation table: the DC step of the
// luminance, 16 scaled by the encoder's quality (5 at quality 85).
int luminanceDcStep(const QByteArray& jpeg) {
    // After the two marker bytes come two length bytes and one byte for precision and table
    // number, so the first table value lies 5 bytes on: a marker at 20 puts it at 25.
    const qsizetype marker = jpeg.indexOf(QByteArray("\xFF\xDB", 2));
    if (marker < 0 || marker + 5 >= jpeg.size()) {
        return -1;
    }
    // A plain char may be signed; without the cast a step above 127 would come out negative and
    // could be mistaken for the -1 of a missing table.
    return uchar(jpeg[marker + 5]);
}

// One picture to shrink and the size it must leave with. The name becomes part of the test's name,
// so it must be unique and hold only letters, digits and underscores.
struct ShrinkRow {
    std::string name;
    QSize size;
    const char* format;
    QSize expected;
};

class ShrinkPicture : public ::testing::TestWithParam<ShrinkRow> {};

// Checks the step as well as the size: at quality 85 the usual scaling is 200 - 2 * 85 = 30
// percent, and (16 * 30 + 50) / 100 gives 5 in whole numbers.
TEST_P(ShrinkPicture, LeavesAsAJpegOfQuality85WithinTheLongestSide) {
    const ShrinkRow& row = GetParam();
    const QByteArray result = shrunk(encoded(drawn(row.size), row.format));
    const Decoded out = decode(result);
    EXPECT_EQ(out.format, "jpeg");
    EXPECT_EQ(out.size, row.expected);
    EXPECT_EQ(luminanceDcStep(result), 5);
}

// The long side becomes 512 and the other follows in proportion: 600 * 512 / 900 = 341.3 gives
// 341. For the strip, 4 * 512 / 5000 = 0.41 would round to 0, an impossible height, so 1 is the
// least.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ShrinkPicture,
    ::testing::Values(
        ShrinkRow{"exactly512IsNotScaled", {512, 512}, "png", {512, 512}},
        ShrinkRow{"wideRoundsTheShortSide", {513, 100}, "png", {512, 100}},
        ShrinkRow{"tallTakes512AsHeight", {1000, 2000}, "png", {256, 512}},
        ShrinkRow{"squareTakes512AsWidth", {800, 800}, "png", {512, 512}},
        ShrinkRow{"aThinStripKeepsOnePixel", {5000, 4}, "png", {512, 1}},
        ShrinkRow{"webpIsDecodedByItsContent", {900, 600}, "webp", {512, 341}},
        ShrinkRow{"tiffIsDecodedByItsContent", {600, 900}, "tiff", {341, 512}},
        ShrinkRow{"bmp", {700, 350}, "bmp", {512, 256}}),
    [](const auto& row) { return row.param.name; });

// A JPEG already within the limit keeps its size but is still encoded anew.
TEST(ShrinkPicture, ReencodesASmallJpegAtQuality85) {
    const QByteArray original = encoded(drawn({300, 200}), "jpeg", 100);
    // At quality 100 the step bottoms out at 1. If the source already had 5, the last check could
    // not tell a new encoding from the old one.
    ASSERT_EQ(luminanceDcStep(original), 1);
    const QByteArray result = shrunk(original);
    EXPECT_NE(result, original);
    EXPECT_EQ(decode(result).size, QSize(300, 200));
    EXPECT_EQ(luminanceDcStep(result), 5);
}

// Unrecognised content, the empty array included, is no error: it comes back unchanged.
TEST(ShrinkPicture, ReturnsContentThatIsNoPictureByteForByte) {
    const QByteArray pdf("%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer\n%%EOF\n");
    EXPECT_EQ(shrunk(pdf), pdf);
    const QByteArray text("merhaba dünya");
    EXPECT_EQ(shrunk(text), text);
    EXPECT_EQ(shrunk(QByteArray()), QByteArray());
}

// Half the file still holds the signature and header, so it is recognised as a PNG but its pixel
// data breaks off. That must raise an error, not hand back the input as for content that is no
// picture.
TEST(ShrinkPicture, ATruncatedPictureFailsTheTask) {
    const QByteArray png = encoded(drawn({400, 300}), "png");
    EXPECT_THROW(shrunk(png.left(png.size() / 2)), ImageResizeError);
}

// The CRC-32 that PNG chunks carry, computed bit by bit from the lowest bit: it starts with all
// ones and is inverted at the end.
uint32_t crc32Of(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const char byte : bytes) {
        // Without uchar, a byte of 0x80 or more could be sign-extended and disturb the upper 24
        // bits as well.
        crc ^= uchar(byte);
        for (int bit = 0; bit < 8; ++bit) {
            // The subtraction gives all ones when the lowest bit is set and zero otherwise, so the
            // polynomial is mixed in only when a 1 is shifted out.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// A small PNG whose header, checksum resealed, claims 60000 × 60000 pixels.
QByteArray pngClaimingHugeSize() {
    QByteArray png = encoded(drawn({8, 8}), "png");
    // The IHDR chunk follows the 8-byte signature: length, type, then width
    // and height at 16 and 20, its checksum at 29 over bytes 12 to 28.
    auto put32 = [&png](int at, uint32_t value) {
        // PNG stores numbers with the highest byte first: 60000 is 0xEA60 and is written as 00 00
        // EA 60.
        for (int i = 0; i < 4; ++i) {
            png[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
        }
    };
    put32(16, 60000);
    put32(20, 60000);
    // Comes last because the checksum covers the width and height just written: 4 bytes of type
    // and 13 of header data.
    put32(29, crc32Of(png.mid(12, 17)));
    return png;
}

TEST(ShrinkPicture, AHugeClaimedSizeFailsBeforeAnythingIsAllocated) {
    const QByteArray png = pngClaimingHugeSize();
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    // Proves that the altered header is still readable; otherwise the refusal below might only be
    // a complaint about a damaged file.
    ASSERT_EQ(QImageReader(&buffer).size(), QSize(60000, 60000));
    try {
        shrunk(png);
        FAIL() << "a 60000 x 60000 picture was accepted";
    } catch (const ImageResizeError& error) {
        // Refused on the header's size, not by a failed decode.
        EXPECT_NE(std::string(error.what()).find("60000x60000"), std::string::npos)
            << error.what();
    }
}

// Covers either side being the longer one, and a picture whose long side is exactly 512, which
// keeps its size.
TEST(TargetSize, RoundsToTheNearestPixel) {
    EXPECT_EQ(ImageResize::targetSize({513, 100}), QSize(512, 100));  // 99.8
    EXPECT_EQ(ImageResize::targetSize({1024, 3}), QSize(512, 2));     // 1.5 rounds up
    EXPECT_EQ(ImageResize::targetSize({100, 513}), QSize(100, 512));
    EXPECT_EQ(ImageResize::targetSize({512, 100}), QSize(512, 100));
}

// Holds only if the weights for each target pixel add up to one. Neither 333 / 100 nor 177 / 51 is
// whole, so the weights vary from pixel to pixel and a slip in scaling them would tint some.
TEST(BicubicResampler, KeepsAPlainColourPlain) {
    QImage plain(333, 177, QImage::Format_ARGB32);
    plain.fill(QColor(12, 200, 99));
    const QImage out = BicubicResampler::resize(plain, {100, 51});
    ASSERT_EQ(out.size(), QSize(100, 51));
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            ASSERT_EQ(out.pixel(x, y), qRgb(12, 200, 99)) << x << "," << y;
        }
    }
}

TEST(BicubicResampler, AveragesDetailFinerThanTheTargetInsteadOfPickingPixels) {
    // One-pixel black and white stripes, shrunk to a third: sampling would
    // give black and white columns; every column must be grey.
    QImage stripes(300, 30, QImage::Format_RGB32);
    for (int x = 0; x < stripes.width(); ++x) {
        for (int y = 0; y < stripes.height(); ++y) {
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    }
    const QImage out = BicubicResampler::resize(stripes, {100, 10});
    // The first and last columns are left out: there the filter reaches past the picture's border.
    for (int x = 1; x < out.width() - 1; ++x) {
        // Allows 104 to 152. A plain average of three neighbouring stripes would swing between 85
        // and 170, so the filter has to weigh a wider stretch than that.
        EXPECT_NEAR(qGray(out.pixel(x, 5)), 128, 24) << x;
    }
}

TEST(BicubicResampler, KeepsColourWithinItsAlphaAtHardEdges) {
    QImage edge(64, 64, QImage::Format_ARGB32);
    edge.fill(Qt::transparent);
    // The painter is a temporary that ends with this statement, so the drawing is finished before
    // the picture is read.
    QPainter(&edge).fillRect(0, 0, 32, 64, Qt::white);
    const QImage out = BicubicResampler::resize(edge, {20, 20});
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            // Reads the stored words directly, because pixel() would convert a premultiplied
            // picture back to plain colours and hide the relation. In premultiplied form no colour
            // may exceed its alpha, which a cubic filter's overshoot beside a hard edge can upset.
            const QRgb p = reinterpret_cast<const QRgb*>(out.constScanLine(y))[x];
            ASSERT_LE(qRed(p), qAlpha(p)) << x << "," << y;
        }
    }
}

}  // namespace
