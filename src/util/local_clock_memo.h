// A memo of the local clock for a batch of time stamps read together.
#pragma once

#include <QHash>

#include <cstdint>
#include <optional>

// While one is in use on a thread, that thread's conversions through the local
// clock (DateTime's local times) are remembered: the same wall time or instant
// asked again is answered without the zone file, which the system reads again
// on every conversion. For a batch of records read together (a list answer,
// whose time stamps are read, written and read again): the zone is taken not
// to change during it. A memo lives as long as its batch and is consulted only
// inside a Use.
class LocalClockMemo {
public:
    LocalClockMemo() = default;
    LocalClockMemo(const LocalClockMemo&) = delete;
    LocalClockMemo& operator=(const LocalClockMemo&) = delete;

    // The memo in use on this thread for the life of this object. Never held
    // across a suspension: other work of the thread would use it meanwhile.
    class Use {
    public:
        explicit Use(LocalClockMemo& memo);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        LocalClockMemo* m_previous;
    };

    // The memo in use on this thread, if any.
    static LocalClockMemo* current();

    std::optional<int64_t> instantOfWall(int64_t wallMs) const;
    void keepInstantOfWall(int64_t wallMs, int64_t epochMs) { m_instantOfWall.insert(wallMs, epochMs); }
    std::optional<int> offsetAt(int64_t epochMs) const;
    void keepOffsetAt(int64_t epochMs, int offsetSeconds) { m_offsetAt.insert(epochMs, offsetSeconds); }

private:
    QHash<qint64, qint64> m_instantOfWall;  // wall-clock ms -> epoch ms
    QHash<qint64, int> m_offsetAt;          // epoch ms -> seconds east of UTC
};
