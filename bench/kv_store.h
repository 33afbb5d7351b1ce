// What every measured store offers: a key to value store in a folder.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "quorv/value.h"

namespace bench {

using Entries = std::vector<std::pair<quorv::Key, quorv::Value>>;

class KvStore {
public:
    virtual ~KvStore() = default;

    virtual void open(const std::filesystem::path& folder) = 0;
    virtual void close() = 0;
    // One batch (one transaction, one write). The entries are handed over, as
    // the application hands over the records it has just made for a box.
    virtual void putAll(Entries entries) = 0;
    virtual void put(const quorv::Key& key, const quorv::Value& value) = 0;
    virtual quorv::Value get(const quorv::Key& key) = 0;
    // Visits every value in key order; returns how many.
    virtual std::size_t iterate() = 0;
    // Drops the dead versions of overwritten records.
    virtual void compact() = 0;
};

}  // namespace bench
