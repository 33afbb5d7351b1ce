/*
 * Reads text from an image with a Tesseract engine built for that single call. recognize copies
 * the picture and settings into a job for a worker, and recognizeNow does the reading there.
 */
#include "platform/tesseract_text_recognizer.h"

#include <tesseract/baseapi.h>

#include "util/worker_task.h"

#include <memory>
#include <optional>
#include <string>

namespace {

// Deleter for the engine's unique_ptr, so End and delete also run when recognizeNow throws.
struct EngineRelease {
    void operator()(tesseract::TessBaseAPI* engine) const {
        engine->End();
        delete engine;
    }
};

}  // namespace

TesseractTextRecognizer::TesseractTextRecognizer(QString languages, QString dataPath)
    : m_languages(std::move(languages)), m_dataPath(std::move(dataPath)) {}

QString TesseractTextRecognizer::recognizeNow(const QImage& image, const QString& languages,
                                              const QString& dataPath) {
    if (image.isNull()) {
        throw TextRecognitionError("the picture is empty");
    }
    const std::unique_ptr<tesseract::TessBaseAPI, EngineRelease> engine(
        new tesseract::TessBaseAPI);
    // Named variables keep the bytes alive while Init uses raw pointers into them.
    const QByteArray path = dataPath.toUtf8();
    const QByteArray langs = languages.toUtf8();
    // A null path selects Tesseract's default data location; Init returns 0 on success.
    if (engine->Init(path.isEmpty() ? nullptr : path.constData(), langs.constData()) != 0) {
        throw TextRecognitionError("the text recognizer cannot load the languages " +
                                   langs.toStdString());
    }
    // One byte per pixel matches the 1 given to SetImage. The row length is passed separately
    // because QImage pads rows to four bytes: 10 pixels take 12.
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    engine->SetImage(grey.constBits(), grey.width(), grey.height(), 1,
                     static_cast<int>(grey.bytesPerLine()));
    // Pictures without a resolution tag would make the engine guess and warn.
    engine->SetSourceResolution(300);
    // The caller owns the returned array and must free it with delete[].
    const std::unique_ptr<char[]> text(engine->GetUTF8Text());
    if (!text) {
        throw TextRecognitionError("the text recognizer could not read the picture");
    }
    return QString::fromUtf8(text.get()).trimmed();
}

QCoro::Task<QString> TesseractTextRecognizer::recognize(QImage image) {
    // The job captures copies instead of `this`, so it does not need the recognizer to stay alive.
    auto work = [image, languages = m_languages, dataPath = m_dataPath] {
        return recognizeNow(image, languages, dataPath);
    };
    QCoro::Task<QString> reading = runOnWorker<TextRecognitionError>(std::move(work));
    QString text = co_await std::move(reading);
    co_return text;
}
