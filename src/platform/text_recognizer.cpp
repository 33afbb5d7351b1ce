/*
 * Chooses the recognizer at each call: a registered one wins, otherwise a shared instance built on
 * first use.
 */
#include "platform/text_recognizer.h"

#include "platform/tesseract_text_recognizer.h"
#include "util/registry.h"

TextRecognizer& TextRecognizer::current() {
    if (auto* registered = Registry::global().tryFind<TextRecognizer>()) {
        return *registered;
    }
    static TesseractTextRecognizer machine;
    return machine;
}
