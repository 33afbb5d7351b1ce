#pragma once

#include <memory>
#include <optional>

#include "quorv/key.h"
#include "quorv/record.h"

namespace quorv {

class Box;
class Keystore;

// A record that knows where it is stored: once put into a box it is bound to
// that box and key, so it can delete itself. One instance lives in at most one
// box under one key; the keystore enforces that and binds and unbinds it.
class QuorvObject : public Record {
public:
    // The box it is stored in, or null (also after the box object is gone).
    std::shared_ptr<Box> box() const { return m_box.lock(); }
    const std::optional<Key>& key() const { return m_key; }
    bool isInBox() const { return m_key.has_value(); }

    // Deletes the record from its box under its key. Throws QuorvError
    // "This object is currently not in a box." when unbound.
    void deleteFromBox();

private:
    friend class Keystore;

    bool isBoundTo(const std::weak_ptr<Box>& box) const;
    void bind(std::weak_ptr<Box> box, Key key);
    void unbind();

    std::weak_ptr<Box> m_box;
    std::optional<Key> m_key;
};

}  // namespace quorv
