#pragma once

namespace quorv {

// An exclusive lock on a box's lock file, held by this process.
class FileLock {
public:
    virtual ~FileLock() = default;

    // Deletes the lock file while the lock is still held, then releases it:
    // a process that opened the old file finds it gone after taking its lock
    // and starts over, so two processes never both think they hold the box.
    virtual void releaseAndRemove() = 0;
};

}  // namespace quorv
