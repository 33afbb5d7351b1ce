#pragma once

#include <memory>
#include <typeinfo>

#include "quorv/type_adapter.h"

namespace quorv {

// A TypeAdapter for the record type T and the types derived from it. An
// adapter for T serves a derived record unless an adapter for its exact type
// was registered too.
template <class T>
class RecordAdapter : public TypeAdapter {
public:
    bool matchesExactly(const Value& value) const final {
        const T* record = recordOf(value);
        return record && typeid(*record) == typeid(T);
    }
    bool matches(const Value& value) const final { return recordOf(value) != nullptr; }

    Value read(BinaryReader& reader) const final { return Value(readRecord(reader)); }
    void write(BinaryWriter& writer, const Value& value) const final {
        writeRecord(writer, *recordOf(value));
    }

protected:
    virtual std::shared_ptr<T> readRecord(BinaryReader& reader) const = 0;
    virtual void writeRecord(BinaryWriter& writer, const T& record) const = 0;

private:
    static const T* recordOf(const Value& value) {
        if (!value.is<RecordPtr>()) {
            return nullptr;
        }
        return dynamic_cast<const T*>(value.as<RecordPtr>().get());
    }
};

}  // namespace quorv
