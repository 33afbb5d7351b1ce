#pragma once

#include <sqlite3.h>

#include "kv_store.h"
#include "quorv/type_registry.h"

namespace bench {

// SQLite in WAL mode, one table key -> blob, one transaction per batch.
// synchronous=NORMAL (no sync per commit, like a cache box) or FULL.
class SqliteKvStore final : public KvStore {
public:
    explicit SqliteKvStore(bool durable);
    ~SqliteKvStore() override;

    void open(const std::filesystem::path& folder) override;
    void close() override;
    void putAll(Entries entries) override;
    void put(const quorv::Key& key, const quorv::Value& value) override;
    quorv::Value get(const quorv::Key& key) override;
    std::size_t iterate() override;
    void compact() override;

private:
    void exec(const char* sql);
    void insert(const quorv::Key& key, const quorv::Value& value);

    bool m_durable;
    quorv::TypeRegistry m_registry;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_scan = nullptr;
};

}  // namespace bench
