#pragma once

#include <QString>

// One notification from the application server's WebSocket, as the banner at
// the top of the window shows it: a heading and a message.
struct NotificationMessage {
    QString title;
    QString body;

    // Neither a heading nor a message: nothing to show.
    bool isEmpty() const { return title.isEmpty() && body.isEmpty(); }

    // From a text frame: a JSON object whose member "jsonData" is a text that
    // holds a JSON object with the optional texts "title" and "body" (absent or
    // null: empty). Other members at either level are ignored. Throws JsonError
    // saying what is wrong for anything else.
    static NotificationMessage fromFrame(const QString& text);
};
