#pragma once

#include <QCoroTask>
#include <QObject>

#include <chrono>
#include <coroutine>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "services/core/list_answer.h"

namespace quorv {
class Box;
}

// The box writes of list answers, kept off the caller's hands: an answer's
// entries go into its record box in slices of a few milliseconds, the event
// loop free between them. The store stays single-threaded: every slice is
// written on the UI thread.
//
// Order: per box, answers are written in the order they were reserved (when
// each answer arrived), whether or not the one before has been read yet.
// Whatever else reaches a box goes through RecordBox, which settles the box
// first: the answers already read are written at once, and the keys it is
// about to write are taken out of the answers still being read. So each key
// ends as the newest write left it, and a reader never sees half an answer
// that was read before it asked.
class RecordBoxWrites : public QObject {
public:
    // About how long one slice may hold the UI thread; the number of entries
    // per slice follows what the last one cost, up to a cap that keeps a
    // slow moment (a page fault storm, a busy machine) short.
    static constexpr std::chrono::milliseconds kSliceBudget{10};
    static constexpr size_t kMaxSliceSize = 1024;

    static RecordBoxWrites& instance();

    // A place in the box's order, taken when the answer arrives. Dropped
    // unwritten (the answer could not be read), it gives its place up.
    class Ticket {
    public:
        Ticket() = default;
        ~Ticket();
        Ticket(Ticket&& other) noexcept = default;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;

    private:
        friend class RecordBoxWrites;
        struct Batch;
        std::shared_ptr<Batch> m_batch;
    };

    Ticket reserve(std::shared_ptr<quorv::Box> box);
    // Writes the entries at the ticket's place, in slices. Raises the store's
    // error when a slice fails (the rest of that answer is not written).
    QCoro::Task<> write(Ticket ticket, std::vector<ListAnswer::BoxEntry> entries);

    // Writes now what has been read for `box`, and keeps `keys` out of the
    // answers still being read: they are about to be written by someone else.
    void settle(const quorv::Box& box, const std::vector<std::string>& keys = {});

    bool isIdle() const { return m_queues.empty(); }

private:
    using Batch = Ticket::Batch;
    using Queue = std::deque<std::shared_ptr<Batch>>;

    RecordBoxWrites() = default;
    void cancel(const std::shared_ptr<Batch>& batch);
    // Writes up to `count` entries of the batch (all when none), then retires
    // it when it is through or failed.
    void writeSome(const std::shared_ptr<Batch>& batch, std::optional<size_t> count);
    void retire(const std::shared_ptr<Batch>& batch);
    bool isFront(const std::shared_ptr<Batch>& batch) const;
    // Resumes the batch's writer from the event loop, if it waits.
    void wake(const std::shared_ptr<Batch>& batch);
    // Suspends until the batch is at the front of its queue, or done.
    struct Turn;

    std::map<const quorv::Box*, Queue> m_queues;
    size_t m_sliceSize = 512;
};

struct RecordBoxWrites::Ticket::Batch {
    std::shared_ptr<quorv::Box> box;
    std::vector<ListAnswer::BoxEntry> entries;
    std::unordered_set<std::string> superseded;
    size_t next = 0;
    bool ready = false;  // read: its entries are in
    bool done = false;   // written, failed or given up
    std::exception_ptr error;
    std::coroutine_handle<> writer;  // its writer, while it waits for its turn
};
