#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

// How long a request may take. A total limit bounds the whole exchange. An
// inactivity limit is for large uploads and downloads: the request runs as
// long as bytes keep moving either way, and ends as a connection failure once
// none moved for that long. An upload has both (uploadOf): the inactivity
// limit, and a total limit that grows with its size, so a server that takes
// a byte now and then cannot hold it without end.
class HTimeLimit {
public:
    // A total limit.
    HTimeLimit(std::chrono::milliseconds total) : m_total(total) {}  // implicit: a plain duration

    static HTimeLimit total(std::chrono::milliseconds limit) { return HTimeLimit(limit); }
    static HTimeLimit inactivity(std::chrono::milliseconds limit) {
        HTimeLimit made;
        made.m_inactivity = limit;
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
    static HTimeLimit none() { return HTimeLimit(); }

    // `limit` for an upload of `bytes`: unless it is a total or a transfer
    // limit already, it gains the total Timeouts::uploadTotal gives that size.
    static HTimeLimit uploadOf(HTimeLimit limit, int64_t bytes);

    bool isNone() const { return !m_total && !m_inactivity; }
    bool isInactivity() const { return m_inactivity.has_value(); }
    bool restsForAnswer() const { return m_restsForAnswer; }
    // The limit in all, when there is one.
    std::optional<std::chrono::milliseconds> totalLimit() const { return m_total; }
    // How long no byte may move, when that is limited.
    std::optional<std::chrono::milliseconds> inactivityLimit() const { return m_inactivity; }
    // The same limits with the total replaced.
    HTimeLimit withTotal(std::chrono::milliseconds total) const {
        HTimeLimit made = *this;
        made.m_total = total;
        return made;
    }

private:
    HTimeLimit() = default;

    std::optional<std::chrono::milliseconds> m_total;
    std::optional<std::chrono::milliseconds> m_inactivity;
    bool m_restsForAnswer = false;
};
