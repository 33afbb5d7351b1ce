#include "quorv/quorv_object.h"

namespace quorv {

bool QuorvObject::isBoundTo(const std::weak_ptr<Box>& box) const {
    // Owner equality, so that it holds for a box that is being torn down.
    return !m_box.owner_before(box) && !box.owner_before(m_box);
}

void QuorvObject::bind(std::weak_ptr<Box> box, Key key) {
    m_box = std::move(box);
    m_key = std::move(key);
}

void QuorvObject::unbind() {
    m_box.reset();
    m_key.reset();
}

}  // namespace quorv
