// Pictures of codes decode to their texts: the QR codes the check-in screen
// draws, the EAN-13 codes on goods and the Code 128 labels of stock items,
// also when the picture is larger, scaled and not grey.

#include "platform/barcode_source.h"

#include <gtest/gtest.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QPainter>

#include "support/gtest_printers.h"
#include "widgets/qr_code_view.h"

namespace {

// Draws a bar code pixel by pixel: a set bit of the matrix is a dark bar and becomes black. The
// image takes its size from the matrix, not from the 300 by 120 asked for, and the margin keeps
// the light zone a reader needs beside the bars.
QImage drawnBars(ZXing::BarcodeFormat format, const std::string& text) {
    const ZXing::BitMatrix bars =
        ZXing::MultiFormatWriter(format).setMargin(10).encode(text, 300, 120);
    QImage image(bars.width(), bars.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < bars.height(); ++y) {
        for (int x = 0; x < bars.width(); ++x) {
            image.setPixel(x, y, bars.get(x, y) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return image;
}

// The code on a coloured page, as a camera frame would hold it.
QImage onColouredPage(const QImage& code) {
    // The added size is twice the offset used below, so the code sits in the middle with 100
    // pixels at each side and 80 above and below.
    QImage page(code.width() + 200, code.height() + 160, QImage::Format_RGB32);
    page.fill(QColor(0x80, 0xa0, 0xc0));
    QPainter painter(&page);
    painter.drawImage(100, 80, code);
    return page;
}

// Keeps order and repeats, so the comparison also fails when one code is reported twice.
QStringList decodedTexts(const BarcodeCapture& capture) {
    QStringList found;
    for (const DetectedBarcode& barcode : capture) {
        found.append(barcode.rawText);
    }
    return found;
}

struct BarcodeDecodingCase {
    const char* name;
    QImage picture;
    QStringList expected;
};

class BarcodeDecoding : public ::testing::TestWithParam<BarcodeDecodingCase> {};

TEST_P(BarcodeDecoding, GivesTheTextsOfTheCodesInThePicture) {
    EXPECT_EQ(decodedTexts(decodeBarcodes(GetParam().picture)), GetParam().expected);
}

// The last of the 13 digits is the check digit: for 869050400001 the weighted sum is 26 + 3 * 7 =
// 47, and 3 more reach 50.
QImage drawnEan13(const std::string& digits) {
    return drawnBars(ZXing::BarcodeFormat::EAN13, digits);
}

// A real picture without a code, as opposed to the null QImage of the NoPicture row; both must
// give an empty list.
QImage blankPicture() {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BarcodeDecoding,
    ::testing::Values(
        BarcodeDecodingCase{"QrToken",
                     onColouredPage(QrCodeView::render(u"3f6c2a9e-71b4-4d0e-9a55-0c1d2e3f4a5b"_qs, 4)),
                     {u"3f6c2a9e-71b4-4d0e-9a55-0c1d2e3f4a5b"_qs}},
        BarcodeDecodingCase{
            "QrTurkishText", QrCodeView::render(u"Giriş/Çıkış a b"_qs, 3), {u"Giriş/Çıkış a b"_qs}},
        BarcodeDecodingCase{"Ean13", onColouredPage(drawnEan13("4006381333931")), {u"4006381333931"_qs}},
        BarcodeDecodingCase{"Ean13Turkish", drawnEan13("8690504000013"), {u"8690504000013"_qs}},
        BarcodeDecodingCase{"Code128Label",
                            onColouredPage(drawnBars(ZXing::BarcodeFormat::Code128, "STK-0042 a")),
                            {u"STK-0042 a"_qs}},
        BarcodeDecodingCase{"NoCode", blankPicture(), {}}, BarcodeDecodingCase{"NoPicture", QImage(), {}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
