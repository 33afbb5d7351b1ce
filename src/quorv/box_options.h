#pragma once

#include <memory>

#include "quorv/quorv_cipher.h"

namespace quorv {

// How a box is opened. Ignored when the box is already open.
struct BoxOptions {
    // Encrypts every value of the box (keys and frame lengths stay readable).
    std::shared_ptr<QuorvCipher> encryptionCipher;
    // Syncs the data file to the device after every batch. For boxes whose
    // loss would lose user work (the write journal); other boxes are caches
    // that the server fills again.
    bool durable = false;
};

}  // namespace quorv
