#pragma once

#include <memory>

#include "kv_store.h"
#include "quorv/quorv.h"

namespace bench {

// The box store: one box "records", plain or encrypted, durable or a cache.
class QuorvKvStore final : public KvStore {
public:
    QuorvKvStore(bool encrypted, bool durable);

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

    bool m_encrypted;
    bool m_durable;
    std::unique_ptr<quorv::Quorv> m_store;
    std::shared_ptr<quorv::Box> m_box;
};

}  // namespace bench
