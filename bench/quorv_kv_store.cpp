/*
 * Runs the project's own box store behind the benchmark's interface, either compacting inside the
 * writes or copying on another thread. In the second mode a hold is placed on the box, and each
 * batch then moves the compaction forward by one step: collect a finished copy, settle offsets,
 * release old tables, start the next copy. The copy, the tables and the pending releases are state
 * carried from batch to batch, and closing has to wind them up before the box goes.
 */
#include "quorv_kv_store.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "bench_records.h"
#include "quorv/quorv_aes_cipher.h"

namespace bench {

QuorvKvStore::QuorvKvStore(bool encrypted, bool durable, bool offThread)
    : m_encrypted(encrypted), m_durable(durable), m_offThread(offThread) {}

quorv::BoxOptions QuorvKvStore::options() const {
    quorv::BoxOptions options;
    if (m_encrypted) {
        // The same key on each open, so a box written by one open can be read by the next.
        options.encryptionCipher =
            std::make_shared<quorv::QuorvAesCipher>(std::vector<int>(32, 0x42));
    }
    options.durable = m_durable;
    return options;
}

void QuorvKvStore::open(const std::filesystem::path& folder) {
    m_store = std::make_unique<quorv::Quorv>(
        quorv::QuorvOptions{nullptr, nullptr, [](std::string_view) {}});
    m_store->init(folder);
    m_box = m_store->openBox("records", options());
    if (m_offThread) {
        m_hold.emplace(m_box);
    }
}

void QuorvKvStore::close() {
    // A running copy still works for the box, so it is waited for and finished before the hold,
    // the tables and the box are let go.
    if (m_copy) {
        m_copy->wait();
        finishCompaction();
    }
    m_hold.reset();
    m_tables.reset();
    for (auto& release : m_releases) {
        release.wait();
    }
    m_releases.clear();
    m_box->close();
    m_box.reset();
    m_store.reset();
}

void QuorvKvStore::putAll(Entries entries) {
    m_box->putAll(std::move(entries));
    if (m_offThread) {
        // Only batches drive the background compaction; single puts do not.
        compactionStep();
    }
}

// As the application's writer does after each batch: finish a copy that is
// done, move offsets for a few milliseconds, start a copy when the rule asks.
void QuorvKvStore::compactionStep() {
    // Waiting for zero seconds only asks whether the copy is done and does not block the writer.
    if (m_copy && m_copy->wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        finishCompaction();
    }
    // No new copy starts while one is running or while offsets remain to be moved. The budget of 4
    // ms limits what one batch pays for it.
    if (m_copy ||
        !m_box->settleOffsets(std::chrono::steady_clock::now() + std::chrono::milliseconds(4))) {
        return;
    }
    if (m_tables) {
        // The empty task exists only to own the tables; they are no longer needed once the offsets
        // are settled.
        m_releases.push_back(std::async(std::launch::async, [tables = std::move(m_tables)] {}));
        m_tables.reset();
    }
    // Destroying the future of an unfinished async task would block, so only finished ones are
    // removed.
    std::erase_if(m_releases, [](const std::future<void>& release) {
        return release.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (m_box->compactionDue()) {
        // The box may return an empty function, in which case no copy is started.
        if (std::function<void()> copy = m_box->beginCompaction()) {
            m_copy = std::async(std::launch::async, std::move(copy));
        }
    }
}

void QuorvKvStore::finishCompaction() {
    // Rethrows what the copy threw, so the box goes on to finish only after a copy that succeeded.
    m_copy->get();
    m_copy.reset();
    quorv::StorageBackend::Leftovers held = m_box->finishCompaction();
    // Kept until later steps have settled the offsets, while the replaced storage can be released
    // at once.
    m_tables = std::move(held.copy);
    m_releases.push_back(std::async(std::launch::async, [replaced = std::move(held.replaced)] {}));
}

void QuorvKvStore::put(const quorv::Key& key, const quorv::Value& value) {
    m_box->put(key, value);
}

quorv::Value QuorvKvStore::get(const quorv::Key& key) {
    return m_box->get(key);
}

std::size_t QuorvKvStore::iterate() {
    std::size_t count = 0;
    for (const quorv::Value& value : m_box->values()) {
        count += value.isNull() ? 0 : 1;  // every value is already decoded: touch each
    }
    return count;
}

void QuorvKvStore::compact() {
    m_box->compact();
}

void QuorvKvStore::writeOverwritten(const std::filesystem::path& folder, std::uint64_t count) {
    // Opens and closes this very store for each version, so it must not be open when the file is
    // made.
    const auto fill = [&](const std::filesystem::path& at, std::uint64_t version) {
        open(at);
        // With a count of 2500 the batches hold 1000, 1000 and 500 records.
        for (std::uint64_t first = 0; first < count; first += 1000) {
            putAll(entries(first, std::min<std::uint64_t>(1000, count - first), version));
        }
        close();
    };
    fill(folder / "v0", 0);
    fill(folder / "v1", 1);
    std::ofstream out(folder / "records.quorv", std::ios::binary);
    // The order matters: the newer versions have to follow the older ones in the joined file, so
    // that the older ones are the dead records.
    for (const char* part : {"v0", "v1"}) {
        std::ifstream in(folder / part / "records.quorv", std::ios::binary);
        out << in.rdbuf();
    }
    std::filesystem::remove_all(folder / "v0");
    std::filesystem::remove_all(folder / "v1");
}

}  // namespace bench
