// Reads the printed text of a photograph (a till receipt) on this machine.
//
// Use:
//     const QString text = co_await TextRecognizer::current().recognize(image);
//
// Tests register their own TextRecognizer in the Registry
// (tests/support/fake_text_recognizer.h).
#pragma once

#include <QCoroTask>
#include <QImage>
#include <QString>

#include <stdexcept>

// The picture could not be read: no engine, no language data, an empty picture.
class TextRecognitionError : public std::runtime_error {
public:
    explicit TextRecognitionError(const std::string& what) : std::runtime_error(what) {}
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The registered recognizer, else the machine's (Turkish and English).
    static TextRecognizer& current();

    // The text found, lines separated by "\n" (empty when the picture shows
    // none). Runs off the GUI thread; throws TextRecognitionError.
    virtual QCoro::Task<QString> recognize(QImage image) = 0;
};
