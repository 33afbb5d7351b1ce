#pragma once

#include <chrono>

// How long a request may take. A total limit bounds the whole exchange. An
// inactivity limit is for large uploads and downloads: the request runs as
// long as bytes keep moving either way, and ends as a connection failure once
// none moved for that long.
class HTimeLimit {
public:
    // A total limit.
    HTimeLimit(std::chrono::milliseconds total) : m_value(total) {}  // implicit: a plain duration

    static HTimeLimit total(std::chrono::milliseconds limit) { return HTimeLimit(limit); }
    static HTimeLimit inactivity(std::chrono::milliseconds limit) {
        HTimeLimit made(limit);
        made.m_inactivity = true;
        return made;
    }
    // Timeouts::httpInactivity as it is now.
    static HTimeLimit inactivity();
    // An inactivity limit on the transfer alone: from the request's last byte
    // sent until the answer begins, the server is at work, and however long
    // that takes ends nothing (an upload the server processes before it answers).
    static HTimeLimit transferInactivity(std::chrono::milliseconds limit) {
        HTimeLimit made = inactivity(limit);
        made.m_restsForAnswer = true;
        return made;
    }
    // No limit at all: the request runs until it ends by itself.
    static HTimeLimit none() {
        HTimeLimit made(std::chrono::milliseconds(0));
        made.m_none = true;
        return made;
    }

    bool isNone() const { return m_none; }
    bool isInactivity() const { return m_inactivity; }
    bool restsForAnswer() const { return m_restsForAnswer; }
    std::chrono::milliseconds value() const { return m_value; }

private:
    std::chrono::milliseconds m_value;
    bool m_inactivity = false;
    bool m_restsForAnswer = false;
    bool m_none = false;
};
