// Whether a success answer to a write is the application server's own. A
// proxy or a captive portal can answer 200 with a page of its own while the
// write never reached the server; such an answer delivers nothing.
#pragma once

#include <QString>

#include "util/http/h_response.h"

class DeliveryAnswer {
public:
    // What the call's answer body is.
    enum class Expect {
        JsonBody,  // a JSON value, or nothing
        TextBody,  // plain text (a new user's id), or nothing
    };

    // A body that is not empty and is not what the call gets from the server.
    // For a JSON call: one without a JSON content type (an untyped one counts
    // when it reads as JSON); a JSON type with an unreadable body is the
    // server's all the same. For a text call: a page of markup (HTML, XML).
    // An empty body is what a write that returns nothing gets.
    static bool isForeign(const HResponse& answer, Expect expect = Expect::JsonBody);
    // The console line for a write kept because of such an answer.
    static QString keptLine(const HResponse& answer);
};
