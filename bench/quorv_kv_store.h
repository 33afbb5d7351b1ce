#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "kv_store.h"
#include "quorv/quorv.h"

namespace bench {

// The box store: one box "records", plain or encrypted, durable or a cache.
class QuorvKvStore final : public KvStore {
public:
    // `offThread`: compaction runs as the application's record box writer
    // runs it, copying on another thread under a CompactionHold; otherwise
    // inside the write that meets the box's rule.
    QuorvKvStore(bool encrypted, bool durable, bool offThread = false);

    void open(const std::filesystem::path& folder) override;
    void close() override;
    void putAll(Entries entries) override;
    void put(const quorv::Key& key, const quorv::Value& value) override;
    quorv::Value get(const quorv::Key& key) override;
    std::size_t iterate() override;
    void compact() override;

    // A box file in which each of `count` records was written twice: the
    // file of the first versions followed by that of the second. Writing
    // through the box would compact on the way.
    void writeOverwritten(const std::filesystem::path& folder, std::uint64_t count);

private:
    quorv::BoxOptions options() const;
    void compactionStep();
    void finishCompaction();

    bool m_encrypted;
    bool m_durable;
    bool m_offThread;
    std::optional<quorv::Box::CompactionHold> m_hold;
    std::optional<std::future<void>> m_copy;
    std::shared_ptr<const void> m_tables;  // the last copy's, until its offsets are moved
    std::unique_ptr<quorv::Quorv> m_store;
    std::shared_ptr<quorv::Box> m_box;
    // Freed off the measured thread, as the application frees them.
    std::vector<std::future<void>> m_releases;
};

}  // namespace bench
