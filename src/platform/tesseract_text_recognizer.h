// The machine's text recognizer: an engine made for each picture on a worker
// thread and released there when the picture is read or has failed.
#pragma once

#include "platform/text_recognizer.h"

class TesseractTextRecognizer : public TextRecognizer {
public:
    // `languages` in the engine's form, e.g. "tur+eng"; `dataPath` empty uses
    // the installed language data.
    explicit TesseractTextRecognizer(QString languages = QStringLiteral("tur+eng"),
                                     QString dataPath = {});

    QCoro::Task<QString> recognize(QImage image) override;

    // The work itself, on the calling thread. Throws TextRecognitionError.
    static QString recognizeNow(const QImage& image, const QString& languages,
                                const QString& dataPath);

private:
    QString m_languages;
    QString m_dataPath;
};
