// Time limits of the application, replaceable in tests so that a time-out can
// be provoked without waiting for the real one.
#pragma once

#include <chrono>
#include <cstdint>

struct Timeouts {
    // Total time of one HTTP request, answer included.
    std::chrono::milliseconds httpRequest{30000};
    // How long a large upload or download may go without a byte either way.
    std::chrono::milliseconds httpInactivity{30000};
    // The same for the file store's calls, which have no limit in all.
    std::chrono::milliseconds mediaInactivity{60000};
    // The server's update of its video downloader.
    std::chrono::milliseconds downloaderUpdate{180000};
    // How long an entity write waits for the server before it is journaled.
    std::chrono::milliseconds entityWrite{5000};
    // Each request of one back-end service's health check.
    std::chrono::milliseconds serviceCheck{15000};
    // One identity repair run on the server.
    std::chrono::milliseconds identityRepair{300000};
    // The server's recomputation of a range's attendance summaries.
    std::chrono::milliseconds summaryRebuild{180000};
    // An upload's limit in all: this much, and a second for every
    // `uploadSlowestRate` bytes of it.
    std::chrono::milliseconds uploadBase{60000};
    int64_t uploadSlowestRate = 32 * 1024;

    static const Timeouts& current();
    // The total limit of an upload of `bytes`.
    std::chrono::milliseconds uploadTotal(int64_t bytes) const;
};

// Makes `timeouts` current for the life of this object.
class ScopedTimeouts {
public:
    explicit ScopedTimeouts(const Timeouts& timeouts);
    ~ScopedTimeouts();
    ScopedTimeouts(const ScopedTimeouts&) = delete;
    ScopedTimeouts& operator=(const ScopedTimeouts&) = delete;

private:
    Timeouts m_previous;
};
