#include "sqlite_kv_store.h"

#include <stdexcept>
#include <string>

#include "value_blob.h"

namespace bench {

SqliteKvStore::SqliteKvStore(bool durable) : m_durable(durable) {}

SqliteKvStore::~SqliteKvStore() {
    // The handle is null after an explicit close, so the statements are not finalized twice.
    if (m_db) {
        close();
    }
}

void SqliteKvStore::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // The text belongs to SQLite and is copied before it is freed.
        const std::string message = error ? error : "sqlite error";
        sqlite3_free(error);
        throw std::runtime_error(message);
    }
}

void SqliteKvStore::open(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    if (sqlite3_open((folder / "records.db").c_str(), &m_db) != SQLITE_OK) {
        throw std::runtime_error("cannot open sqlite");
    }
    exec("PRAGMA journal_mode=WAL");
    exec(m_durable ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
    // Without a rowid the rows themselves are kept in key order, so a lookup needs one tree search
    // and the ordered scan needs no sort.
    exec("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v BLOB) WITHOUT ROWID");
    // Prepared only now, because preparing a statement needs its table to exist.
    sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO kv(k, v) VALUES(?, ?)", -1, &m_insert,
                       nullptr);
    sqlite3_prepare_v2(m_db, "SELECT v FROM kv WHERE k = ?", -1, &m_select, nullptr);
    sqlite3_prepare_v2(m_db, "SELECT v FROM kv ORDER BY k", -1, &m_scan, nullptr);
}

void SqliteKvStore::close() {
    // SQLite refuses to close a connection that still has statements. Finalizing a null statement
    // does nothing.
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_scan);
    sqlite3_close(m_db);
    m_db = nullptr;
}

void SqliteKvStore::insert(const quorv::Key& key, const quorv::Value& value) {
    const std::string blob = encodeValue(m_registry, value);
    const std::string text = key.toString();
    // Static binding makes no copy, so the key text and the blob must stay alive until the step
    // has run.
    sqlite3_bind_text(m_insert, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    sqlite3_bind_blob(m_insert, 2, blob.data(), static_cast<int>(blob.size()), SQLITE_STATIC);
    if (sqlite3_step(m_insert) != SQLITE_DONE) {
        throw std::runtime_error("insert failed");
    }
    // Makes the statement ready for the next entry, which binds both parameters anew.
    sqlite3_reset(m_insert);
}

void SqliteKvStore::putAll(Entries entries) {
    // Without an explicit transaction each insert would commit, and in durable mode sync, by
    // itself.
    exec("BEGIN");
    for (const auto& [key, value] : entries) {
        insert(key, value);
    }
    exec("COMMIT");
}

void SqliteKvStore::put(const quorv::Key& key, const quorv::Value& value) {
    insert(key, value);
}

quorv::Value SqliteKvStore::get(const quorv::Key& key) {
    const std::string text = key.toString();
    sqlite3_bind_text(m_select, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    quorv::Value value;
    if (sqlite3_step(m_select) == SQLITE_ROW) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_select, 0));
        // Must be decoded before the reset, which invalidates the column's memory. With no
        // matching row the value stays as constructed.
        value = decodeValue(m_registry,
                            {data, static_cast<std::size_t>(sqlite3_column_bytes(m_select, 0))});
    }
    sqlite3_reset(m_select);
    return value;
}

std::size_t SqliteKvStore::iterate() {
    std::size_t count = 0;
    while (sqlite3_step(m_scan) == SQLITE_ROW) {
        const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(m_scan, 0));
        const quorv::Value value = decodeValue(
            m_registry, {data, static_cast<std::size_t>(sqlite3_column_bytes(m_scan, 0))});
        count += value.isNull() ? 0 : 1;
    }
    // Rewinds the scan, so the next one starts at the first key again.
    sqlite3_reset(m_scan);
    return count;
}

void SqliteKvStore::compact() {
    // Rebuilds the whole database file, and cannot run inside a transaction.
    exec("VACUUM");
}

}  // namespace bench
