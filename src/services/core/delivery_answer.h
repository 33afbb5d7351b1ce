// Whether a success answer is the application server's own. A proxy or a
// captive portal can answer 200 with a page of its own while the request
// never reached the server: such an answer delivers no write and is saved as
// no file.
#pragma once

#include <QString>

#include "util/http/api_exception.h"
#include "util/http/h_response.h"

// A success answer that is not the server's, told to the user as
// "Sunucudan beklenmeyen bir yanıt alındı.".
class ForeignAnswer : public ApiException {
public:
    explicit ForeignAnswer(int statusCode);
};

class DeliveryAnswer {
public:
    // What the call's answer body is.
    enum class Expect {
        JsonBody,  // a JSON value, or nothing
        TextBody,  // plain text (a new user's id), or nothing
        // A file of that kind, told by its content type and first bytes.
        Pdf,
        OfficeDocument,  // XLSX, DOCX, PPTX: a ZIP package
        Csv,
        Xml,
        Html,
        File,  // of a kind its bytes do not tell: anything but a page of markup
    };

    // The file kind of a document format's name ("PDF", "xlsx", ...); File
    // for a name it does not know.
    static Expect forFormat(const QString& format);

    // A body that is not what the call gets from the server.
    // For a JSON call: one without a JSON content type (an untyped one counts
    // when it reads as JSON); a JSON type with an unreadable body is the
    // server's all the same. For a text call: a page of markup (HTML, XML).
    // An empty body is what a write that returns nothing gets.
    // For a file (`answer` may hold only the body's first bytes): an empty
    // body, a content type of another kind (untyped and
    // "application/octet-stream" fit any), or first bytes that are not the
    // kind's ("%PDF", a ZIP signature; for CSV and XML, no HTML page).
    static bool isForeign(const HResponse& answer, Expect expect = Expect::JsonBody);
    // The console line for a write kept because of such an answer.
    static QString keptLine(const HResponse& answer);
    // The console line for a file not saved because of such an answer.
    static QString refusedFileLine(const HResponse& answer);
    // What is raised for such an answer.
    static ForeignAnswer unexpected(const HResponse& answer);
};
