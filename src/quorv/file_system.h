#pragma once

#include <filesystem>
#include <memory>

#include "quorv/file.h"

namespace quorv {

// Every file operation of the store, so that tests can put failing and
// short-writing files underneath. Failures throw
// std::filesystem::filesystem_error.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // Opens for reading and writing, creating an empty file if needed. The
    // file is the user's alone: an existing one others may read is narrowed.
    virtual std::unique_ptr<File> open(const std::filesystem::path& path) = 0;
    virtual bool exists(const std::filesystem::path& path) = 0;
    // Removes the file if it exists.
    virtual void remove(const std::filesystem::path& path) = 0;
    // Atomically replaces `to` with `from`.
    virtual void rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Creates the folder and its missing parents, each for the user alone;
    // the folder itself, when it exists and others may enter it, is narrowed
    // to the user.
    virtual void createDirectories(const std::filesystem::path& path) = 0;
    // Makes renames and creations in the folder durable.
    virtual void syncDirectory(const std::filesystem::path& path) = 0;
    // Opens like open() and takes an exclusive lock on the file without
    // waiting; throws when another holder has it. The lock lasts as long as
    // the returned File, and the file is still the one at `path` once locked.
    virtual std::unique_ptr<File> openLocked(const std::filesystem::path& path) = 0;
};

}  // namespace quorv
