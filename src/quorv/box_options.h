#pragma once

#include <memory>

#include "quorv/quorv_cipher.h"

namespace quorv {

// What opening a box does with bytes that are not valid frames.
enum class Recovery {
    // Cut the file at the first bad frame; frames after it are dropped even
    // if intact. For caches, which the server fills again.
    CutTail,
    // Never shorten the file without keeping what is cut: intact frames after
    // a bad one are salvaged and the bad bytes are kept in a side file
    // (name.damaged-N.bin). Frames that check but hold a value this build
    // cannot decode (a newer build's) are moved, whole, into a box file of
    // their own (name.set-aside-N.quorv) and count as their key's delete. A
    // file of which no frame checks with the cipher at hand is not opened at
    // all (UnreadableBoxError) and is left as it was. The whole file is read
    // and scanned in time linear in its size.
    Salvage,
};

// How a box is opened. Ignored when the box is already open.
struct BoxOptions {
    // Encrypts every value of the box (keys and frame lengths stay readable).
    std::shared_ptr<QuorvCipher> encryptionCipher;
    // Syncs the data file to the device after every batch. For boxes whose
    // loss would lose user work (the write journal); other boxes are caches
    // that the server fills again.
    bool durable = false;
    Recovery recovery = Recovery::CutTail;
};

}  // namespace quorv
