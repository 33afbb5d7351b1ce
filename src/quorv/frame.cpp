#include "quorv/frame.h"

#include "quorv/binary_reader_impl.h"

namespace quorv {

void FrameValue::decodeInPlace() const {
    Value value = BinaryReaderImpl::decodeKept(m_value.as<Bytes>());
    m_value = std::move(value);
    m_encoded = false;
}

}  // namespace quorv
