/*
 * Names a value's type for error messages and compares two values deeply. Records are handled
 * apart from the other kinds, since they sit behind a shared pointer that may be null.
 */
#include "quorv/value.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace quorv {

namespace {

std::string demangle(const char* mangled) {
    int status = 0;
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : mangled;
    // The demangler allocates the buffer with malloc; its text is already copied, and freeing null
    // after a failure does nothing.
    std::free(readable);  // NOLINT(cppcoreguidelines-no-malloc): the demangler's contract
    return name;
}

}  // namespace

std::string Value::typeName() const {
    // Indexed by Kind, so the order must match; Record has no entry because it returns earlier.
    static constexpr const char* kNames[] = {
        "Null",       "int",
        "double",     "bool",
        "String",     "Uint8List",
        "List<int>",  "List<double>",
        "List<bool>", "List<String>",
        "List",       "Map",
        "DateTime",   "DateTimeWithoutTZ",
        "BigInt",     "QuorvList",
    };
    if (kind() == Kind::Record) {
        const Record* record = as<RecordPtr>().get();
        if (!record) {
            return "Null";
        }
        const Record& object = *record;
        return demangle(typeid(object).name());
    }
    return kNames[m_data.index()];
}

bool operator==(const Value& a, const Value& b) {
    // Integer 1 and real 1.0 therefore differ.
    if (a.kind() != b.kind()) {
        return false;
    }
    if (a.kind() == Value::Kind::Record) {
        const auto& left = a.as<RecordPtr>();
        const auto& right = b.as<RecordPtr>();
        if (!left || !right) {
            return left == right;
        }
        return left->equals(*right);
    }
    // Maps are vectors of entries, so the same entries in another order compare unequal.
    return a.m_data == b.m_data;
}

}  // namespace quorv
