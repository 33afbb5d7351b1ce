// The box store measured against SQLite and LevelDB on the same records, in
// one run: open, batched puts, single puts, random gets, iteration and
// compaction at 1k, 10k and 100k keys; open and read everything in a fresh
// process (with the floor and memory) and the growth rows up to 1M keys. See
// docs/box-store-benchmarks.md.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "bench_records.h"
#include "cpu_clock.h"
#include "fresh_process.h"
#include "leveldb_kv_store.h"
#include "process_heap/process_heap.h"
#include "quorv/crc32.h"
#include "quorv/format.h"
#include "quorv/frame_helper.h"
#include "quorv/type_registry.h"
#include "quorv_kv_store.h"
#include "sqlite_kv_store.h"

namespace bench {
namespace {

enum class Kind { Quorv, QuorvEncrypted, Sqlite, LevelDb, LevelDbRaw };

const char* nameOf(Kind kind) {
    switch (kind) {
        case Kind::Quorv:
            return "quorv";
        case Kind::QuorvEncrypted:
            return "quorv_aes";
        case Kind::Sqlite:
            return "sqlite";
        case Kind::LevelDb:
            return "leveldb";
        case Kind::LevelDbRaw:
            return "leveldb_raw";
    }
    return "";
}

std::unique_ptr<KvStore> makeStore(Kind kind, bool durable = false) {
    switch (kind) {
        case Kind::Quorv:
            return std::make_unique<QuorvKvStore>(false, durable);
        case Kind::QuorvEncrypted:
            return std::make_unique<QuorvKvStore>(true, durable);
        case Kind::Sqlite:
            return std::make_unique<SqliteKvStore>(durable);
        case Kind::LevelDb:
            return std::make_unique<LevelDbKvStore>(durable);
        case Kind::LevelDbRaw:
            return std::make_unique<LevelDbKvStore>(durable, true);
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<KvStore> makeStoreNamed(const std::string& name) {
    for (const Kind kind :
         {Kind::Quorv, Kind::QuorvEncrypted, Kind::Sqlite, Kind::LevelDb, Kind::LevelDbRaw}) {
        if (name == nameOf(kind)) {
            return makeStore(kind);
        }
    }
    throw std::invalid_argument("unknown store " + name);
}

namespace {

std::filesystem::path& root() {
    static std::filesystem::path path = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "box-store-bench-XXXXXX").string();
        return std::filesystem::path(::mkdtemp(pattern.data()));
    }();
    return path;
}

void fill(KvStore& store, std::uint64_t count, std::uint64_t version) {
    for (std::uint64_t first = 0; first < count; first += 1000) {
        store.putAll(entries(first, std::min<std::uint64_t>(1000, count - first), version));
    }
}

// A folder holding `count` records (each written twice when `overwritten`),
// made once per store kind and size and copied for each benchmark.
std::filesystem::path workingCopy(Kind kind, std::uint64_t count, bool overwritten = false) {
    if (kind == Kind::LevelDbRaw) {
        kind = Kind::LevelDb;  // the same files, read without decoding
    }
    static std::map<std::string, std::filesystem::path> templates;
    const std::string id = std::string(nameOf(kind)) + "-" + std::to_string(count) +
                           (overwritten ? "-overwritten" : "");
    auto it = templates.find(id);
    if (it == templates.end()) {
        const auto folder = root() / "templates" / id;
        std::filesystem::create_directories(folder);
        auto store = makeStore(kind);
        if (overwritten && (kind == Kind::Quorv || kind == Kind::QuorvEncrypted)) {
            static_cast<QuorvKvStore&>(*store).writeOverwritten(folder, count);
        } else {
            store->open(folder);
            fill(*store, count, 0);
            if (overwritten) {
                fill(*store, count, 1);
            }
            store->close();
        }
        it = templates.emplace(id, folder).first;
    }
    static int copies = 0;
    const auto copy = root() / ("work-" + std::to_string(copies++));
    std::filesystem::remove_all(copy);
    std::filesystem::copy(it->second, copy, std::filesystem::copy_options::recursive);
    return copy;
}

std::vector<quorv::Key> keysUpTo(std::uint64_t count) {
    std::vector<quorv::Key> keys;
    keys.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        keys.emplace_back(keyOf(i));
    }
    return keys;
}

void open(benchmark::State& state, Kind kind) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    auto store = makeStore(kind);
    for (auto _ : state) {
        store->open(folder);
        benchmark::DoNotOptimize(store->get(keyOf(count / 2)));
        store->close();
    }
    std::filesystem::remove_all(folder);
}

// `offThread`: the box store compacts on another thread, as the application's
// record box writer has it (the peers always do).
void putAll(benchmark::State& state, Kind kind, bool durable, bool offThread) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    std::unique_ptr<KvStore> store =
        offThread ? std::make_unique<QuorvKvStore>(kind == Kind::QuorvEncrypted, durable, true)
                  : makeStore(kind, durable);
    store->open(folder);
    std::uint64_t batch = 0;
    // The whole process's CPU time, background threads included, less what
    // this thread spent building the batches.
    double building = 0;
    const double processStart = processCpuSeconds();
    for (auto _ : state) {
        const double pausedAt = threadCpuSeconds();
        state.PauseTiming();
        Entries next = entries((batch * 1000) % count, 1000, batch + 1);
        ++batch;
        state.ResumeTiming();
        building += threadCpuSeconds() - pausedAt;
        store->putAll(std::move(next));
    }
    const double processCpu = processCpuSeconds() - processStart - building;
    state.counters["process_cpu_us"] = benchmark::Counter(
        processCpu * 1e6 /
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations())));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000);
    store->close();
    std::filesystem::remove_all(folder);
}

void put(benchmark::State& state, Kind kind, bool durable) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    const auto keys = keysUpTo(count);
    const Entries records = entries(0, 1024, 7);
    auto store = makeStore(kind, durable);
    store->open(folder);
    std::uint64_t i = 0;
    for (auto _ : state) {
        store->put(keys[i % count], records[i % records.size()].second);
        ++i;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    store->close();
    std::filesystem::remove_all(folder);
}

// Random gets; `warm`: after every value was read once (untimed), so that the
// box store has decoded them all and the peers' caches hold what fits.
void get(benchmark::State& state, Kind kind, bool warm) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    const auto keys = keysUpTo(count);
    auto store = makeStore(kind);
    store->open(folder);
    if (warm) {
        benchmark::DoNotOptimize(store->iterate());
    }
    std::uint64_t random = 88172645463325252ULL;
    for (auto _ : state) {
        random ^= random << 13;
        random ^= random >> 7;
        random ^= random << 17;
        benchmark::DoNotOptimize(store->get(keys[random % count]));
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
    store->close();
    std::filesystem::remove_all(folder);
}

void iterate(benchmark::State& state, Kind kind) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    auto store = makeStore(kind);
    store->open(folder);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store->iterate());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    store->close();
    std::filesystem::remove_all(folder);
}

void compact(benchmark::State& state, Kind kind) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    auto store = makeStore(kind);
    for (auto _ : state) {
        state.PauseTiming();
        const auto folder = workingCopy(kind, count, true);
        store->open(folder);
        state.ResumeTiming();
        store->compact();
        state.PauseTiming();
        store->close();
        std::filesystem::remove_all(folder);
        state.ResumeTiming();
    }
}

std::uint64_t folderBytes(const std::filesystem::path& folder) {
    std::uint64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            total += entry.file_size();
        }
    }
    return total;
}

// Open and read every value in a new process (or with `readAll` false one
// value: the store at rest after opening); `floor` reads the box file and
// computes its crc32. Memory is reported against the store's size on disk;
// with every value read that is the memory as maps (`rest_anon_x_file`: the
// same without pages of code and files mapped in). `open_read_kfaults`: the
// page faults the opening process took (first touches of its memory, minor
// and major), in thousands.
void openInChild(benchmark::State& state, Kind kind, bool floor, bool readAll) {
    const auto count = static_cast<std::uint64_t>(state.range(0));
    const auto folder = workingCopy(kind, count);
    const double fileBytes = static_cast<double>(folderBytes(folder));
    const std::string name = floor ? "floor" : nameOf(kind);
    ChildResult last;
    double cpuSeconds = 0;
    double faults = 0;
    for (auto _ : state) {
        last = runInChild(name, folder, readAll);
        state.SetIterationTime(last.seconds);
        cpuSeconds += last.cpuSeconds;
        faults += static_cast<double>(last.pageFaults);
    }
    const auto runs =
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["process_cpu_ms"] = 1e3 * cpuSeconds / runs;
    state.counters[readAll ? "open_read_kfaults" : "open_kfaults"] = faults / 1e3 / runs;
    state.counters["rest_x_file"] =
        static_cast<double>(last.restKb - last.baselineKb) * 1024 / fileBytes;
    state.counters["peak_x_file"] =
        static_cast<double>(last.peakKb - last.baselineKb) * 1024 / fileBytes;
    state.counters["rest_anon_x_file"] =
        static_cast<double>(last.restAnonKb - last.baselineAnonKb) * 1024 / fileBytes;
    state.counters["file_MB"] = fileBytes / 1e6;
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * count));
    std::filesystem::remove_all(folder);
}

// The damage scan of a salvaged box over a tail of crafted length fields:
// every 16th offset announces a frame with a key that runs to the end of the
// file. Time and checksum work per byte stay flat as the tail grows.
void salvageCraftedTail(benchmark::State& state) {
    const auto tail = static_cast<std::size_t>(state.range(0)) + 13;
    // One intact frame first (key "k", a null value), so the file is no
    // stranger's; then the tail.
    std::vector<std::uint8_t> image{
        0, 0, 0, 0, quorv::format::kStringKey, 1, 'k', quorv::format::kTypeNull};
    image[0] = static_cast<std::uint8_t>(image.size() + quorv::format::kChecksumSize);
    const std::uint32_t crc = quorv::Crc32::compute(image);
    for (int i = 0; i < 4; ++i) {
        image.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    const std::size_t intact = image.size();
    image.resize(intact + tail, 0x5A);
    for (std::size_t at = 0; at + 16 <= tail; at += 16) {
        const auto left = static_cast<std::uint32_t>(tail - at);
        for (std::size_t i = 0; i < 4; ++i) {
            image[intact + at + i] = static_cast<std::uint8_t>(left >> (8 * i));
        }
        image[intact + at + 4] = quorv::format::kIntKey;
    }
    const quorv::TypeRegistry registry;
    std::uint64_t checksummed = 0;
    for (auto _ : state) {
        const quorv::FrameHelper::Salvage found =
            quorv::FrameHelper::scanSalvaging(image, registry, nullptr);
        checksummed = found.bytesChecksummed;
        benchmark::DoNotOptimize(found.damaged.data());
    }
    state.counters["checksummed_per_byte"] =
        static_cast<double>(checksummed) / static_cast<double>(image.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

void registerAll() {
    const std::vector<std::int64_t> sizes{1000, 10000, 100000};
    for (const Kind kind : {Kind::Quorv, Kind::QuorvEncrypted, Kind::Sqlite, Kind::LevelDb}) {
        const std::string name = nameOf(kind);
        const auto withSizes = [&](benchmark::internal::Benchmark* b) {
            for (const auto size : sizes) {
                b->Arg(size);
            }
            return b;
        };
        withSizes(benchmark::RegisterBenchmark(("open/" + name).c_str(), open, kind))
            ->Unit(benchmark::kMicrosecond);
        // Open and read in a fresh process; the growth rows go on to 1M keys.
        // LevelDB also hands out its stored bytes undecoded, in the same forms.
        const auto freshProcessRows = [&](Kind store) {
            const std::string storeName = nameOf(store);
            withSizes(benchmark::RegisterBenchmark(("open_read_all/" + storeName).c_str(),
                                                   openInChild, store, false, true))
                ->Arg(1000000)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
            // Opened and one value read: what an open store holds at rest.
            withSizes(benchmark::RegisterBenchmark(("open_rest/" + storeName).c_str(), openInChild,
                                                   store, false, false))
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
        };
        freshProcessRows(kind);
        if (kind == Kind::LevelDb) {
            freshProcessRows(Kind::LevelDbRaw);
        }
        withSizes(benchmark::RegisterBenchmark(("put_all_1000/" + name).c_str(), putAll, kind,
                                               false, false))
            ->Arg(1000000)
            ->Unit(benchmark::kMicrosecond);
        if (kind == Kind::Quorv || kind == Kind::QuorvEncrypted) {
            withSizes(
                benchmark::RegisterBenchmark(("put_all_1000_compacting_aside/" + name).c_str(),
                                             putAll, kind, false, true))
                ->Unit(benchmark::kMicrosecond);
        }
        withSizes(benchmark::RegisterBenchmark(("put/" + name).c_str(), put, kind, false));
        withSizes(benchmark::RegisterBenchmark(("get/" + name).c_str(), get, kind, false))
            ->Arg(1000000);
        withSizes(benchmark::RegisterBenchmark(("get_warm/" + name).c_str(), get, kind, true))
            ->Arg(1000000);
        withSizes(benchmark::RegisterBenchmark(("iterate/" + name).c_str(), iterate, kind))
            ->Unit(benchmark::kMicrosecond);
        withSizes(benchmark::RegisterBenchmark(("compact/" + name).c_str(), compact, kind))
            ->Unit(benchmark::kMillisecond);
        // Synced to the device on every batch: the journal boxes' setting.
        benchmark::RegisterBenchmark(("put_all_1000_durable/" + name).c_str(), putAll, kind, true,
                                     false)
            ->Arg(10000)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("put_durable/" + name).c_str(), put, kind, true)
            ->Arg(10000)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("salvage_crafted_tail/quorv", salvageCraftedTail)
        ->Arg(64 << 10)
        ->Arg(256 << 10)
        ->Arg(1 << 20)
        ->Arg(4 << 20)
        ->Unit(benchmark::kMillisecond);
    const auto floorRow =
        benchmark::RegisterBenchmark("open_read_all/floor", openInChild, Kind::Quorv, true, true);
    for (const std::int64_t size : {1000, 10000, 100000, 1000000}) {
        floorRow->Arg(size);
    }
    floorRow->UseManualTime()->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(
        benchmark::kMillisecond);
}

}  // namespace
}  // namespace bench

int main(int argc, char** argv) {
    // As the program does: every store (and the floor) runs on the same heap.
    velkora::setUpProcessHeap();
    if (argc == 4 && std::string(argv[1]) == bench::kChildFlag) {
        return bench::childMain(argv[2], argv[3], true);
    }
    if (argc == 4 && std::string(argv[1]) == bench::kChildOpenOnlyFlag) {
        return bench::childMain(argv[2], argv[3], false);
    }
    bench::registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(bench::root());
    return 0;
}
