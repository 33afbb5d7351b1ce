// The real file system with faults on demand: a write that stops after N
// bytes (the first N are really written, then ENOSPC), failing syncs,
// truncations and renames. It also counts syncs, to check durability.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "quorv/posix_file_system.h"

namespace quorv::test {

// Switches and counters shared by a FaultyFileSystem and the files it opened. A change made by a
// test also reaches files that are already open.
struct Faults {
    // Bytes that writes may still put on disk; unset: no limit.
    std::optional<std::uint64_t> writeBudget;
    bool failSync = false;
    bool failTruncate = false;
    bool failRename = false;
    // Syncs succeed without reaching the device.
    bool skipSync = false;
    // Only files whose name ends like this get write faults ("" = all).
    std::string writeFaultSuffix;

    // Counts syncs that did not fail by injection; those dropped by skipSync are counted too.
    int fileSyncs = 0;
    int directorySyncs = 0;
    // Reads by the thread that made the file system (the store's) and by
    // any other.
    std::thread::id storeThread = std::this_thread::get_id();
    // Atomic because reads may come from several threads at once.
    std::atomic<int> readsOnStoreThread{0};
    std::atomic<int> readsElsewhere{0};

    // The budget is one total across the matching files, not an allowance for each file or each
    // write. A new call replaces both the budget and the suffix.
    void failWritesAfter(std::uint64_t bytes, std::string suffix = "") {
        writeBudget = bytes;
        writeFaultSuffix = std::move(suffix);
    }
    // Leaves skipSync and the counters alone. The old suffix may stay because it has no effect
    // without a budget.
    void heal() {
        writeBudget.reset();
        failSync = failTruncate = failRename = false;
    }
};

// Throws the same exception type as std::filesystem does, with "no space left" as its code,
// whatever operation was meant to fail.
[[noreturn]] inline void injected(const char* what, const std::filesystem::path& path) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(ENOSPC, std::generic_category()));
}

// Wraps a real file and consults the shared Faults before passing each write, truncation or sync
// on to it.
class FaultyFile final : public File {
public:
    FaultyFile(std::unique_ptr<File> real, std::filesystem::path path,
               std::shared_ptr<Faults> faults)
        : m_real(std::move(real)), m_path(std::move(path)), m_faults(std::move(faults)) {}

    std::uint64_t size() override { return m_real->size(); }
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        // The conditional picks one of the two counters itself, not a copy, so the increment lands
        // in Faults.
        ++(std::this_thread::get_id() == m_faults->storeThread ? m_faults->readsOnStoreThread
                                                                : m_faults->readsElsewhere);
        return m_real->readAt(offset, out);
    }
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> data) override {
        auto& budget = m_faults->writeBudget;
        const bool applies = m_path.string().ends_with(m_faults->writeFaultSuffix);
        // A write that fits exactly still succeeds. With a budget of 19, a 19-byte write passes
        // and leaves 0, and the next non-empty write fails without adding a byte.
        if (applies && budget && *budget < data.size()) {
            // With a budget of 7 and 60 bytes of data, the first 7 reach the file before the
            // throw. The caller is left with a real partial write to clean up.
            m_real->writeAt(offset, data.first(static_cast<std::size_t>(*budget)));
            *budget = 0;
            injected("injected short write", m_path);
        }
        m_real->writeAt(offset, data);
        if (applies && budget) {
            *budget -= data.size();
        }
    }
    void truncate(std::uint64_t size) override {
        // Throws before the real file is touched, so its size stays as it was.
        if (m_faults->failTruncate) {
            injected("injected truncate failure", m_path);
        }
        m_real->truncate(size);
    }
    void sync() override {
        if (m_faults->failSync) {
            injected("injected sync failure", m_path);
        }
        ++m_faults->fileSyncs;
        if (!m_faults->skipSync) {
            m_real->sync();
        }
    }

private:
    std::unique_ptr<File> m_real;
    std::filesystem::path m_path;
    std::shared_ptr<Faults> m_faults;
};

// Hands out FaultyFile wrappers around files of the real file system. Tests keep hold of the
// public faults member to turn failures on and off while a store is running.
class FaultyFileSystem final : public FileSystem {
public:
    std::shared_ptr<Faults> faults = std::make_shared<Faults>();

    std::unique_ptr<File> open(const std::filesystem::path& path) override {
        return std::make_unique<FaultyFile>(m_real.open(path), path, faults);
    }
    bool exists(const std::filesystem::path& path) override { return m_real.exists(path); }
    void remove(const std::filesystem::path& path) override { m_real.remove(path); }
    void rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        // Fails before anything moves, so both the source and any existing target stay in place.
        if (faults->failRename) {
            injected("injected rename failure", from);
        }
        m_real.rename(from, to);
    }
    void createDirectories(const std::filesystem::path& path) override {
        m_real.createDirectories(path);
    }
    void syncDirectory(const std::filesystem::path& path) override {
        // Not affected by failSync, which applies to file syncs alone.
        ++faults->directorySyncs;
        if (!faults->skipSync) {
            m_real.syncDirectory(path);
        }
    }
    std::unique_ptr<File> openLocked(const std::filesystem::path& path) override {
        return std::make_unique<FaultyFile>(m_real.openLocked(path), path, faults);
    }

private:
    PosixFileSystem m_real;
};

}  // namespace quorv::test
