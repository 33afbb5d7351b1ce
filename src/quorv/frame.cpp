#include "quorv/frame.h"

#include "quorv/binary_reader_impl.h"

namespace quorv {

Value FrameValue::copy() const {
    if (m_encoded) {
        return BinaryReaderImpl::decodeKept(m_value.as<Bytes>());
    }
    return m_value;
}

void FrameValue::decodeInPlace() const {
    Value value = BinaryReaderImpl::decodeKept(m_value.as<Bytes>());
    m_value = std::move(value);
    m_encoded = false;
}

}  // namespace quorv
