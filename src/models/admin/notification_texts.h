#pragma once

#include <QString>

#include "util/json.h"

// How the console names the users, groups and results the server sends it.
// A value that is missing reads "null", as the server's own texts do.
class NotificationTexts {
public:
    // "fullName (username)", falling back to the e-mail and then the id in
    // the parentheses; trimmed, so a user without a full name starts at "(".
    static QString userLabel(const Json& user);
    // "label (path)", the name when there is no label.
    static QString groupLabel(const Json& group);
    // The "id" value as text.
    static QString idOf(const Json& entry);
    // The three lines of a send result.
    static QString sendResult(const Json& result);
    // A JSON value as shown: a text as it is, anything else as JSON, "null"
    // for nothing.
    static QString shown(const Json& object, const char* key);
};
