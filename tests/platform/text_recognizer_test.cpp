// The machine's text recognizer reads a receipt the test draws, and fails
// loudly (and without leaking its engine) for what it cannot read.

#include "platform/tesseract_text_recognizer.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QPainter>

#include "platform/text_recognizer.h"
#include "services/finance/receipt_text_parser.h"
#include "support/fake_text_recognizer.h"
#include "support/gtest_printers.h"
#include "support/run_coroutine.h"
#include "util/registry.h"

namespace {

// Reading is slow on a busy machine; this only keeps a hung read from hanging the suite.
constexpr std::chrono::milliseconds kReadingDeadline{180000};

// The height grows by 90 pixels per line. Five lines give a page of 900 by 570 with baselines at
// 100, 190, 280, 370 and 460, so the last one keeps a margin below it.
QImage drawnReceipt(const QStringList& lines) {
    QImage page(900, 120 + 90 * int(lines.size()), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels, unlike one in points, does not depend on the resolution of the image.
    font.setPixelSize(44);
    painter.setFont(font);
    int y = 100;
    for (const QString& line : lines) {
        painter.drawText(60, y, line);
        y += 90;
    }
    return page;
}

TEST(TesseractTextRecognizer, ReadsTheVendorAndTheTotalOfADrawnReceipt) {
    TesseractTextRecognizer recognizer;
    // The total, 18 + 100 = 118, differs from both item prices, so a parser that picks an item
    // line cannot pass.
    const QImage receipt = drawnReceipt({QStringLiteral("ÖRNEK MARKET"),
                                         QStringLiteral("TARİH: 12.03.2026"),
                                         QStringLiteral("EKMEK 18,00"),
                                         QStringLiteral("SU 100,00"),
                                         QStringLiteral("TOPLAM 118,00")});
    const QString text = runCoroutine(recognizer.recognize(receipt), kReadingDeadline);
    const ReceiptOcrResult parsed = parseReceiptText(text);
    // The recognized text is printed on failure, to tell a misread picture from a parsing mistake.
    EXPECT_EQ(parsed.vendorName(), std::optional<QString>(QStringLiteral("ÖRNEK MARKET"))) << text.toStdString();
    EXPECT_EQ(parsed.amount(), std::optional<double>(118.0)) << text.toStdString();
}

TEST(TesseractTextRecognizer, AFailedReadLeavesNothingThatStopsTheNextOne) {
    // The data folder does not exist, so this read has to throw. The read after it uses a new
    // recognizer with default settings in the same process and must succeed.
    TesseractTextRecognizer missing(QStringLiteral("tur+eng"), QStringLiteral("/nonexistent"));
    EXPECT_THROW(runCoroutine(missing.recognize(drawnReceipt({QStringLiteral("MARKET")})),
                              kReadingDeadline),
                 TextRecognitionError);
    EXPECT_EQ(runCoroutine(TesseractTextRecognizer().recognize(
                               drawnReceipt({QStringLiteral("MARKET")})),
                           kReadingDeadline),
              QStringLiteral("MARKET"));
}

// Finding no text is a result and not an error, unlike the null picture further down, which
// throws. A null and an empty QString compare equal, so either one passes.
TEST(TesseractTextRecognizer, APictureWithoutTextReadsAsEmpty) {
    QImage blank(400, 300, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(runCoroutine(TesseractTextRecognizer().recognize(blank), kReadingDeadline),
              QString());
}

struct RecognitionFailureCase {
    const char* name;
    QImage picture;
    QString languages;
    // Stays empty in the cases that have to fail for another reason than the folder.
    QString dataPath;
};

class TesseractTextRecognizerFailure : public ::testing::TestWithParam<RecognitionFailureCase> {};

// The error has to come out of runCoroutine on this thread, where it can be caught. An exception
// that escaped from a thread's own function would end the process.
TEST_P(TesseractTextRecognizerFailure, FailsOnTheCallersThread) {
    const RecognitionFailureCase& failing = GetParam();
    TesseractTextRecognizer recognizer(failing.languages, failing.dataPath);
    EXPECT_THROW(runCoroutine(recognizer.recognize(failing.picture), kReadingDeadline),
                 TextRecognitionError);
}

// A valid picture, so the language and folder cases cannot fail because of the image.
QImage whitePage() {
    QImage page(200, 100, QImage::Format_RGB32);
    page.fill(Qt::white);
    return page;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TesseractTextRecognizerFailure,
    ::testing::Values(
        RecognitionFailureCase{"EmptyPicture", QImage(), QStringLiteral("tur+eng"), {}},
        RecognitionFailureCase{"UnknownLanguage", whitePage(), QStringLiteral("xx_unknown"), {}},
        RecognitionFailureCase{"MissingDataFolder", whitePage(), QStringLiteral("tur+eng"),
                               QStringLiteral("/nonexistent/tessdata")}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TextRecognizerCurrent, IsTheRegisteredOneWhenATestRegisteredOne) {
    FakeTextRecognizer fake;
    {
        // The inner scope ends the override before the last check, which expects current() to fall
        // back to the Tesseract recognizer. The fake is declared outside and so outlives its
        // registration.
        const Registry::ScopedOverride<TextRecognizer> scoped(fake);
        EXPECT_EQ(&TextRecognizer::current(), &fake);
    }
    EXPECT_NE(dynamic_cast<TesseractTextRecognizer*>(&TextRecognizer::current()), nullptr);
}

}  // namespace
