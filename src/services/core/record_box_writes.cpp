#include "services/core/record_box_writes.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <chrono>

#include "quorv/box.h"

namespace {

// Freeing a large answer or an old file's tables unmaps a lot of memory, and
// closing a file drops its page cache: neither belongs on the UI thread.
template <typename T>
void releaseOnWorker(T&& held) {
    (void)QtConcurrent::run([held = std::forward<T>(held)]() mutable {
        const auto released = std::move(held);
    });
}

}  // namespace

// Held by reference: the writer keeps the batch alive while it waits.
struct RecordBoxWrites::Turn {
    RecordBoxWrites& writes;
    const std::shared_ptr<Batch>& batch;

    bool await_ready() const { return batch->done || writes.isFront(batch); }
    void await_suspend(std::coroutine_handle<> writer) { batch->writer = writer; }
    void await_resume() const {}
};

RecordBoxWrites& RecordBoxWrites::instance() {
    static RecordBoxWrites writes;
    return writes;
}

RecordBoxWrites::Ticket::~Ticket() {
    if (m_batch && !m_batch->ready) {
        RecordBoxWrites::instance().cancel(m_batch);
    }
}

RecordBoxWrites::Ticket& RecordBoxWrites::Ticket::operator=(Ticket&& other) noexcept {
    if (this != &other) {
        if (m_batch && !m_batch->ready) {
            RecordBoxWrites::instance().cancel(m_batch);
        }
        m_batch = std::move(other.m_batch);
    }
    return *this;
}

RecordBoxWrites::Ticket RecordBoxWrites::reserve(std::shared_ptr<quorv::Box> box) {
    Ticket ticket;
    ticket.m_batch = std::make_shared<Batch>();
    ticket.m_batch->box = std::move(box);
    m_queues[ticket.m_batch->box.get()].push_back(ticket.m_batch);
    return ticket;
}

bool RecordBoxWrites::isFront(const std::shared_ptr<Batch>& batch) const {
    const auto queue = m_queues.find(batch->box.get());
    return queue != m_queues.end() && queue->second.front() == batch;
}

void RecordBoxWrites::wake(const std::shared_ptr<Batch>& batch) {
    if (const std::coroutine_handle<> writer = std::exchange(batch->writer, {})) {
        // From the event loop, not from inside the call that gave it its turn
        // (a RecordBox operation, say).
        QMetaObject::invokeMethod(
            this, [writer] { writer.resume(); }, Qt::QueuedConnection);
    }
}

void RecordBoxWrites::retire(const std::shared_ptr<Batch>& batch) {
    batch->done = true;
    if (batch->entries.capacity() > 0) {
        releaseOnWorker(std::move(batch->entries));
        batch->entries.clear();
    }
    wake(batch);
    const auto queue = m_queues.find(batch->box.get());
    if (queue != m_queues.end()) {
        std::erase(queue->second, batch);
        if (queue->second.empty()) {
            m_queues.erase(queue);
        } else {
            wake(queue->second.front());
        }
    }
}

void RecordBoxWrites::cancel(const std::shared_ptr<Batch>& batch) {
    if (!batch->done) {
        retire(batch);
    }
}

void RecordBoxWrites::writeSome(const std::shared_ptr<Batch>& batch, std::optional<size_t> count) {
    const size_t end =
        count ? std::min(batch->entries.size(), batch->next + *count) : batch->entries.size();
    std::vector<ListAnswer::BoxEntry> slice;
    slice.reserve(end - batch->next);
    try {
        for (; batch->next < end; ++batch->next) {
            ListAnswer::BoxEntry& entry = batch->entries[batch->next];
            // A record the box holds as it is needs no new frame: reloading
            // an unchanged list leaves the file, and its compaction, alone.
            if (!batch->superseded.contains(entry.first.asString()) &&
                batch->box->get(entry.first) != entry.second) {
                slice.push_back(std::move(entry));
            } else {
                entry.second = quorv::Value();  // freed now, not all at once at the end
            }
        }
        if (!slice.empty()) {
            batch->box->putAll(std::move(slice));
        }
    } catch (...) {
        batch->error = std::current_exception();
        retire(batch);
        return;
    }
    if (batch->next >= batch->entries.size()) {
        retire(batch);
    }
}

namespace {

// The box's compaction, copied on a worker while the slices go on. The box
// is only touched here, on the UI thread.
class BackgroundCompaction {
public:
    // How long one turn moves the offsets of a finished compaction (a
    // million frames take a few tens of milliseconds).
    static constexpr std::chrono::milliseconds kSettleBudget{4};

    explicit BackgroundCompaction(std::shared_ptr<quorv::Box> box)
        : m_box(std::move(box)), m_hold(m_box) {}
    ~BackgroundCompaction() { releaseTables(); }
    BackgroundCompaction(const BackgroundCompaction&) = delete;
    BackgroundCompaction& operator=(const BackgroundCompaction&) = delete;

    // Finishes one that copied, moves the offsets of the last one for a
    // while, and starts one when those are through and the box's rule asks
    // for it.
    void step() {
        if (m_copy && m_copy->isFinished()) {
            finish();
        }
        if (m_copy || !m_box->settleOffsets(std::chrono::steady_clock::now() + kSettleBudget)) {
            return;
        }
        releaseTables();
        if (m_box->compactionDue()) {
            if (std::function<void()> copy = m_box->beginCompaction()) {
                m_copy = QtConcurrent::run(std::move(copy));
            }
        }
    }
    // Until the rule is met and the offsets are moved, so no write after the
    // answer compacts, or finishes moving them, on the UI thread in one go.
    QCoro::Task<> complete() {
        step();
        while (m_copy || !m_box->offsetsSettled()) {
            if (m_copy) {
                co_await *m_copy;
            } else {
                co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            }
            step();
        }
        if (m_error) {
            std::rethrow_exception(m_error);
        }
    }

private:
    void finish() {
        m_copy.reset();
        try {
            quorv::StorageBackend::Leftovers held = m_box->finishCompaction();
            releaseOnWorker(std::move(held.replaced));
            // The copy's tables move the offsets until they are settled; kept
            // here, they are then freed on a worker rather than by the box.
            m_tables = std::move(held.copy);
        } catch (...) {
            m_error = std::current_exception();  // compaction is blocked now
        }
    }
    void releaseTables() {
        if (m_tables) {
            releaseOnWorker(std::move(m_tables));
            m_tables.reset();
        }
    }

    std::shared_ptr<quorv::Box> m_box;
    quorv::Box::CompactionHold m_hold;
    std::optional<QFuture<void>> m_copy;
    std::shared_ptr<const void> m_tables;
    std::exception_ptr m_error;
};

}  // namespace

QCoro::Task<> RecordBoxWrites::write(Ticket ticket, std::vector<ListAnswer::BoxEntry> entries) {
    const std::shared_ptr<Batch> batch = ticket.m_batch;
    if (!batch || batch->done) {
        co_return;  // given up meanwhile
    }
    batch->entries = std::move(entries);
    batch->ready = true;
    BackgroundCompaction compaction(batch->box);
    while (!batch->done) {
        if (!isFront(batch)) {
            // A named awaiter: GCC 12 can destroy an awaited temporary twice.
            Turn turn{*this, batch};
            co_await turn;
            continue;
        }
        QElapsedTimer spent;
        spent.start();
        writeSome(batch, m_sliceSize);
        // Slices follow what the last one cost, so each holds the thread
        // about as long as the budget allows.
        const qint64 ms = spent.elapsed();
        if (ms * 4 < kSliceBudget.count()) {
            m_sliceSize = std::min(m_sliceSize * 2, kMaxSliceSize);
        } else if (ms > kSliceBudget.count()) {
            m_sliceSize = std::max<size_t>(m_sliceSize / 2, 64);
        }
        compaction.step();
        if (!batch->done) {
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        }
    }
    if (batch->error) {
        std::rethrow_exception(batch->error);
    }
    co_await compaction.complete();
}

void RecordBoxWrites::settle(const quorv::Box& box, const std::vector<std::string>& keys) {
    const auto found = m_queues.find(&box);
    if (found == m_queues.end()) {
        return;
    }
    // A copy: writing retires batches from the queue.
    const Queue queue = found->second;
    bool waiting = false;
    for (const std::shared_ptr<Batch>& batch : queue) {
        if (!waiting && batch->ready) {
            writeSome(batch, std::nullopt);
            continue;
        }
        waiting = true;
        batch->superseded.insert(keys.begin(), keys.end());
    }
}
