#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "quorv/box.h"
#include "quorv/box_listenable.h"
#include "quorv/quorv_error.h"

namespace quorv {

// A box that holds records of T only (the write journal holds only journal
// records). It is a handle: copies refer to the same box. Obtained from
// Quorv::openBox<T> and Quorv::box<T>; the untyped lookup of such a box fails.
template <class T>
class TypedBox {
public:
    explicit TypedBox(std::shared_ptr<Box> box) : m_box(std::move(box)) {}

    const std::string& name() const { return m_box->name(); }
    bool isOpen() const { return m_box->isOpen(); }
    // The box beneath, untyped.
    Box& box() const { return *m_box; }

    // The record under the key, or null when the key is absent.
    std::shared_ptr<T> get(const Key& key) const { return cast(m_box->get(key)); }
    bool containsKey(const Key& key) const { return m_box->containsKey(key); }
    std::vector<Key> keys() const { return m_box->keys(); }
    std::vector<std::shared_ptr<T>> values() const {
        std::vector<std::shared_ptr<T>> records;
        const BoxValues values = m_box->values();
        records.reserve(values.size());
        for (const Value& value : values) {
            records.push_back(cast(value));
        }
        return records;
    }
    std::size_t length() const { return m_box->length(); }
    bool isEmpty() const { return m_box->isEmpty(); }
    bool isNotEmpty() const { return m_box->isNotEmpty(); }

    void put(const Key& key, std::shared_ptr<T> record) { m_box->put(key, Value(record)); }
    void putAll(std::vector<std::pair<Key, std::shared_ptr<T>>> entries) {
        std::vector<std::pair<Key, Value>> values;
        values.reserve(entries.size());
        for (auto& [key, record] : entries) {
            values.emplace_back(std::move(key), Value(std::move(record)));
        }
        m_box->putAll(std::move(values));
    }
    std::int64_t add(std::shared_ptr<T> record) { return m_box->add(Value(std::move(record))); }
    void deleteKey(const Key& key) { m_box->deleteKey(key); }
    void deleteAll(const std::vector<Key>& keys) { m_box->deleteAll(keys); }
    std::size_t clear() { return m_box->clear(); }
    void compact() { m_box->compact(); }

    Subscription watch(ChangeNotifier::Listener listener) {
        return m_box->watch(std::move(listener));
    }
    std::shared_ptr<BoxListenable> listenable() { return m_box->listenable(); }

    void close() { m_box->close(); }
    void deleteFromDisk() { m_box->deleteFromDisk(); }

private:
    std::shared_ptr<T> cast(const Value& value) const {
        if (value.isNull()) {
            return nullptr;
        }
        std::shared_ptr<T> record;
        if (value.is<RecordPtr>()) {
            record = std::dynamic_pointer_cast<T>(value.as<RecordPtr>());
        }
        if (!record) {
            throw QuorvError("The box \"" + m_box->name() + "\" holds a " + value.typeName() +
                             " where a " + m_box->valueType().name + " was expected.");
        }
        return record;
    }

    std::shared_ptr<Box> m_box;
};

}  // namespace quorv
