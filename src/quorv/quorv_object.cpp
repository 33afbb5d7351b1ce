#include "quorv/quorv_object.h"

#include "quorv/box.h"
#include "quorv/quorv_error.h"

namespace quorv {

void QuorvObject::deleteFromBox() {
    if (!m_key) {
        throw QuorvError("This object is currently not in a box.");
    }
    const auto owner = m_box.lock();
    if (!owner) {
        throw QuorvError("Box has already been closed.");
    }
    owner->deleteKey(*m_key);
}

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
