#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "util/json.h"

// The test server's records: one ordered collection of JSON objects per
// collection path ("/corporation"), keyed by their "id". Thread-safe.
class RecordCollections {
public:
    void seed(const std::string& path, std::vector<Json> records);
    bool has(const std::string& path) const;
    std::vector<Json> all(const std::string& path) const;
    std::optional<Json> find(const std::string& path, const std::string& id) const;
    // Stores the record (a new one gets an id), replacing one with the same id.
    Json save(const std::string& path, Json record);
    // Replaces an existing record; nothing when there is none with that id.
    std::optional<Json> replace(const std::string& path, Json record);
    std::optional<Json> remove(const std::string& path, const std::string& id);
    std::vector<std::string> paths() const;

private:
    static std::optional<std::string> idOf(const Json& record);
    std::vector<Json>::iterator position(std::vector<Json>& records, const std::string& id) const;

    mutable std::mutex m_mutex;
    std::map<std::string, std::vector<Json>> m_collections;
    int m_nextId = 1;
};
