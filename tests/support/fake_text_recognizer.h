// A text recognizer that answers what the test scripted: each call takes the
// next answer (a text, or a failure with its message), "" when none is left,
// and keeps the picture it was given. Register it with
// Registry::ScopedOverride<TextRecognizer>.
#pragma once

#include <QList>
#include <QString>

#include <variant>

#include "platform/text_recognizer.h"

struct RecognitionFailure {
    std::string message;
};

class FakeTextRecognizer : public TextRecognizer {
public:
    QCoro::Task<QString> recognize(QImage image) override {
        pictures.append(image);
        if (answers.isEmpty()) {
            co_return QString();
        }
        const std::variant<QString, RecognitionFailure> answer = answers.takeFirst();
        if (const auto* failure = std::get_if<RecognitionFailure>(&answer)) {
            throw TextRecognitionError(failure->message);
        }
        co_return std::get<QString>(answer);
    }

    QList<std::variant<QString, RecognitionFailure>> answers;
    QList<QImage> pictures;
};
