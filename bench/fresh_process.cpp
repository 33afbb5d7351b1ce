/*
 * Measures opening and reading a store in a newly started process, so that no earlier work has
 * warmed its heap. The parent side starts the running program again with a child flag, collects
 * one line of figures from a pipe and parses it into a result. The child side notes memory, time
 * and fault counters, runs the workload, notes them again and prints them. Both sides share only
 * that line, so the order of its nine fields must be the same in the printing and in the parsing.
 */
#include "fresh_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "bench_records.h"
#include "cpu_clock.h"
#include "kv_store.h"
#include "quorv/crc32.h"

namespace bench {

std::unique_ptr<KvStore> makeStoreNamed(const std::string& name);

namespace {

// The field name must include its colon, because the number is parsed from what follows the
// prefix. For "VmRSS:    5120 kB" stoll skips the blanks, stops before the unit and gives 5120. A
// field the kernel does not list gives -1.
std::int64_t statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = field;
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stoll(line.substr(prefix.size()));
        }
    }
    return -1;
}

// The floor: one read of the whole box file and its crc32. The bytes are kept
// in `bytes` so the memory figures count them as a store counts what it holds.
std::uint64_t readAndChecksum(const std::filesystem::path& file,
                              std::unique_ptr<std::uint8_t[]>& bytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::runtime_error("cannot open " + file.string());
    }
    const auto size = std::filesystem::file_size(file);
    // Left uninitialised, so the pages are first touched by the read itself and not by a zeroing
    // pass that would add to the time.
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::size_t done = 0;
    while (done < size) {
        // A read may deliver less than asked for, so each round continues at the offset reached so
        // far.
        const ssize_t n = ::read(fd, bytes.get() + done, size - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Covers the bytes that were read, which can be fewer than the size asked from the file
    // system.
    return quorv::Crc32::compute({bytes.get(), done});
}

}  // namespace

int childMain(const std::string& store, const std::filesystem::path& folder, bool readAll) {
    ChildResult result;
    // Taken before anything is allocated for the store, so that the later figures can be compared
    // with an empty process.
    result.baselineKb = statusKb("VmRSS:");
    result.baselineAnonKb = statusKb("RssAnon:");
    std::unique_ptr<KvStore> kv;
    std::unique_ptr<std::uint8_t[]> floorBytes;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds();
    const std::int64_t faultsStart = pageFaultsSoFar(RUSAGE_SELF);
    if (store == "floor") {
        // For the floor the visited field carries the checksum, not a count; passing it on also
        // keeps the computation from being unused.
        result.visited = readAndChecksum(folder / "records.quorv", floorBytes);
    } else {
        kv = makeStoreNamed(store);
        kv->open(folder);
        // Without the full read a single lookup of the first key is made, which counts 1 if it has
        // a value and 0 if it is null.
        result.visited = readAll ? kv->iterate() : (kv->get(keyOf(0)).isNull() ? 0 : 1);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.cpuSeconds = processCpuSeconds() - cpuStart;
    result.pageFaults = pageFaultsSoFar(RUSAGE_SELF) - faultsStart;
    result.peakKb = statusKb("VmHWM:");
    // Read while the store or the floor's buffer is still alive, so what they hold is part of the
    // resting figures.
    result.restKb = statusKb("VmRSS:");
    result.restAnonKb = statusKb("RssAnon:");
    std::printf(
        "%.9f %.9f %lld %lld %lld %llu %lld %lld %lld\n", result.seconds, result.cpuSeconds,
        static_cast<long long>(result.baselineKb), static_cast<long long>(result.peakKb),
        static_cast<long long>(result.restKb), static_cast<unsigned long long>(result.visited),
        static_cast<long long>(result.pageFaults), static_cast<long long>(result.baselineAnonKb),
        static_cast<long long>(result.restAnonKb));
    // Stdout is a pipe here and therefore buffered; flushing sends the figures before the store
    // closes, and closing stays outside the measured stretch.
    std::fflush(stdout);
    if (kv) {
        kv->close();
    }
    return 0;
}

ChildResult runInChild(const std::string& store, const std::filesystem::path& folder,
                       bool readAll) {
    int fds[2];
    // Both ends close on exec, but the duplicate on stdout does not inherit that flag, so the new
    // program holds the write end only as its stdout.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw std::runtime_error("pipe failed");
    }
    // Made before the fork, so the child only has to pass on pointers and allocates nothing before
    // exec.
    const std::string folderText = folder.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        const char* argv[] = {"box_store_bench", readAll ? kChildFlag : kChildOpenOnlyFlag,
                              store.c_str(), folderText.c_str(), nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char chunk[256];
    ssize_t n = 0;
    // Ends when the last write end is closed, which is why the parent has closed its own. Draining
    // the pipe before waiting also means the child cannot block on a full pipe.
    while ((n = ::read(fds[0], chunk, sizeof chunk)) > 0) {
        output.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A failed exec arrives here as exit code 127, and a child killed by a signal fails the first
    // test.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the child run of " + store + " failed");
    }
    ChildResult result;
    std::istringstream in(output);
    long long baseline = 0, peak = 0, rest = 0, faults = 0, baselineAnon = 0, restAnon = 0;
    unsigned long long visited = 0;
    in >> result.seconds >> result.cpuSeconds >> baseline >> peak >> rest >> visited >> faults >>
        baselineAnon >> restAnon;
    result.baselineKb = baseline;
    result.peakKb = peak;
    result.restKb = rest;
    result.visited = visited;
    result.pageFaults = faults;
    result.baselineAnonKb = baselineAnon;
    result.restAnonKb = restAnon;
    return result;
}

}  // namespace bench
