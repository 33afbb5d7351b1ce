#pragma once

#include <leveldb/db.h>

#include <memory>

#include "kv_store.h"
#include "quorv/type_registry.h"

namespace bench {

// LevelDB with one WriteBatch per batch; sync=false (like a cache box) or
// sync=true. `raw`: reads hand out the stored bytes undecoded (a get returns
// them as a byte array), the least any reader of LevelDB pays.
class LevelDbKvStore final : public KvStore {
public:
    explicit LevelDbKvStore(bool durable, bool raw = false);

    void open(const std::filesystem::path& folder) override;
    void close() override;
    void putAll(Entries entries) override;
    void put(const quorv::Key& key, const quorv::Value& value) override;
    quorv::Value get(const quorv::Key& key) override;
    std::size_t iterate() override;
    void compact() override;

private:
    bool m_durable;
    bool m_raw;
    quorv::TypeRegistry m_registry;
    std::unique_ptr<leveldb::DB> m_db;
};

}  // namespace bench
