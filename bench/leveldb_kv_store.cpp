/*
 * Puts LevelDB behind the benchmark's store interface, with keys stored as their text and values
 * as encoded blobs. Reads decode the blobs again, unless raw mode asks for the stored bytes. A
 * store has to be opened before any other call, since they all go through the handle that opening
 * sets and closing drops. Failed opens and writes become exceptions, while a failed lookup comes
 * back as a default value.
 */
#include "leveldb_kv_store.h"

#include <leveldb/write_batch.h>

#include <stdexcept>

#include "quorv/format.h"
#include "value_blob.h"

namespace bench {

namespace {

void check(const leveldb::Status& status) {
    if (!status.ok()) {
        throw std::runtime_error(status.ToString());
    }
}

std::span<const std::uint8_t> bytesOf(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace

LevelDbKvStore::LevelDbKvStore(bool durable, bool raw) : m_durable(durable), m_raw(raw) {}

void LevelDbKvStore::open(const std::filesystem::path& folder) {
    leveldb::Options options;
    options.create_if_missing = true;
    leveldb::DB* db = nullptr;
    check(leveldb::DB::Open(options, folder.string(), &db));
    // LevelDB hands over ownership of the raw pointer, and it is taken only after the status has
    // been checked.
    m_db.reset(db);
}

void LevelDbKvStore::close() {
    m_db.reset();
}

void LevelDbKvStore::putAll(Entries entries) {
    // The batch is applied as a whole, so a durable store syncs once for all entries. Encoding
    // happens while it is filled and is part of the measured cost.
    leveldb::WriteBatch batch;
    for (const auto& [key, value] : entries) {
        batch.Put(key.toString(), encodeValue(m_registry, value));
    }
    leveldb::WriteOptions options;
    options.sync = m_durable;
    check(m_db->Write(options, &batch));
}

void LevelDbKvStore::put(const quorv::Key& key, const quorv::Value& value) {
    leveldb::WriteOptions options;
    options.sync = m_durable;
    check(m_db->Put(options, key.toString(), encodeValue(m_registry, value)));
}

quorv::Value LevelDbKvStore::get(const quorv::Key& key) {
    std::string blob;
    if (!m_db->Get(leveldb::ReadOptions(), key.toString(), &blob).ok()) {
        return {};
    }
    if (m_raw) {
        // The bytes are copied out, because the blob is local to this call.
        const auto bytes = bytesOf(blob);
        return quorv::Bytes(bytes.begin(), bytes.end());
    }
    return decodeValue(m_registry, bytesOf(blob));
}

std::size_t LevelDbKvStore::iterate() {
    std::size_t count = 0;
    std::unique_ptr<leveldb::Iterator> it(m_db->NewIterator(leveldb::ReadOptions()));
    for (it->SeekToFirst(); it->Valid(); it->Next()) {
        const leveldb::Slice blob = it->value();
        if (m_raw) {
            // Undecoded: only the type byte is looked at, as the others count nulls.
            count += blob.empty() || static_cast<std::uint8_t>(blob[0]) == quorv::format::kTypeNull
                         ? 0
                         : 1;
            continue;
        }
        // Decodes straight from the iterator's memory, which is valid only until the iterator
        // moves on.
        const quorv::Value value = decodeValue(
            m_registry, {reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()});
        count += value.isNull() ? 0 : 1;
    }
    return count;
}

void LevelDbKvStore::compact() {
    // Null for both bounds means the whole key range.
    m_db->CompactRange(nullptr, nullptr);
}

}  // namespace bench
