/*
 * Keeps records in a map from path to vector, in the order they were added. The public methods
 * hold one mutex for their whole run and hand out copies, so a caller changes its copy and gives
 * it back through save or replace. The lock covers a single call, not a find followed by a
 * replace. The private helpers do not lock, because the mutex is not recursive.
 */
#include "peers/record_collections.h"

#include <algorithm>

// Only a text id counts: {"id": 7} is treated as having none.
std::optional<std::string> RecordCollections::idOf(const Json& record) {
    const auto it = record.find("id");
    if (it == record.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

// The caller must hold the lock for as long as it uses the iterator. A record without an id equals
// no text, so it is never found.
std::vector<Json>::iterator RecordCollections::position(std::vector<Json>& records,
                                                        const std::string& id) const {
    return std::find_if(records.begin(), records.end(),
                        [&](const Json& record) { return idOf(record) == id; });
}

// Drops what the path held before. The records are kept as given: no ids are assigned here.
void RecordCollections::seed(const std::string& path, std::vector<Json> records) {
    std::lock_guard lock(m_mutex);
    m_collections[path] = std::move(records);
}

std::vector<std::string> RecordCollections::paths() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> names;
    for (const auto& [path, records] : m_collections) {
        names.push_back(path);
    }
    return names;
}

bool RecordCollections::has(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    return m_collections.count(path) > 0;
}

// An unknown path and an empty collection look the same here; has tells them apart.
std::vector<Json> RecordCollections::all(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto it = m_collections.find(path);
    return it == m_collections.end() ? std::vector<Json>{} : it->second;
}

std::optional<Json> RecordCollections::find(const std::string& path, const std::string& id) const {
    std::lock_guard lock(m_mutex);
    const auto collection = m_collections.find(path);
    if (collection == m_collections.end()) {
        return std::nullopt;
    }
    for (const auto& record : collection->second) {
        if (idOf(record) == id) {
            return record;
        }
    }
    return std::nullopt;
}

Json RecordCollections::save(const std::string& path, Json record) {
    std::lock_guard lock(m_mutex);
    // Creates the collection when the path is new, unlike replace and remove.
    auto& records = m_collections[path];
    if (!idOf(record)) {
        // The counter is shared by all collections: "srv-1" in one may be followed by "srv-2" in
        // another.
        record["id"] = "srv-" + std::to_string(m_nextId++);
    }
    // Has to follow the id assignment, since the id is dereferenced unchecked. A match is
    // overwritten in place and keeps its position.
    const auto existing = position(records, *idOf(record));
    if (existing != records.end()) {
        *existing = record;
    } else {
        records.push_back(record);
    }
    return record;
}

std::optional<Json> RecordCollections::replace(const std::string& path, Json record) {
    std::lock_guard lock(m_mutex);
    const auto id = idOf(record);
    auto collection = m_collections.find(path);
    if (!id || collection == m_collections.end()) {
        return std::nullopt;
    }
    const auto existing = position(collection->second, *id);
    if (existing == collection->second.end()) {
        return std::nullopt;
    }
    *existing = record;
    return record;
}

std::optional<Json> RecordCollections::remove(const std::string& path, const std::string& id) {
    std::lock_guard lock(m_mutex);
    auto collection = m_collections.find(path);
    if (collection == m_collections.end()) {
        return std::nullopt;
    }
    const auto existing = position(collection->second, id);
    if (existing == collection->second.end()) {
        return std::nullopt;
    }
    // Moved out before the erase, which shifts later records into this slot.
    Json removed = std::move(*existing);
    collection->second.erase(existing);
    return removed;
}
