/*
 * Keeps the open boxes by lower-cased name and runs their life from opening to deletion. An
 * opening can be prepared first: its backend is opened on the calling thread, read ahead on
 * whichever thread runs the returned function, and later taken over by openBox or dropped. Tasks
 * given to the default dispatcher wait in a queue until processEvents runs them. The maps are used
 * here without a lock; the mutex in PreparedOpening guards only the handover between the reading
 * and the store.
 */
#include "quorv/quorv.h"

#include <cxxabi.h>

#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "quorv/documents_folder.h"
#include "quorv/format.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/posix_file_system.h"
#include "quorv/quorv_error.h"
#include "quorv/secure_random.h"

namespace quorv {

// A box's file locked for an opening, and its reading on another thread.
struct Quorv::PreparedOpening {
    // Set before the opening is shared, and moved out or reset only after stop(), so run() never
    // meets it half gone.
    std::unique_ptr<StorageBackend> backend;
    BoxOptions options;
    const TypeRegistry* registry = nullptr;
    std::mutex mutex;
    std::condition_variable stopped;
    // Set by run() when it begins, and by stop() to bar a later start; only run() sets finished.
    bool started = false;
    bool finished = false;

    // On any thread; does nothing once the store took or dropped it.
    void run() {
        {
            const std::lock_guard lock(mutex);
            if (started) {
                return;
            }
            started = true;
        }
        // Runs without the mutex, which covers just the two flags, so a second run() can return at
        // once.
        backend->readAhead(*registry);  // keeps what failed for the opening
        {
            const std::lock_guard lock(mutex);
            finished = true;
        }
        stopped.notify_all();
    }

    // Waits for a reading under way; one not started yet never starts now.
    void stop() {
        // Call once per opening: after stopping one that never ran, started is true and finished
        // stays false, so a second call would wait forever.
        std::unique_lock lock(mutex);
        stopped.wait(lock, [this] { return finished || !started; });
        started = true;
    }
};

namespace {

const Box::ValueType& anyValue() {
    static const Box::ValueType type{std::type_index(typeid(Value)), "Value"};
    return type;
}

}  // namespace

Quorv::Quorv(QuorvOptions options)
    : m_fileSystem(options.fileSystem ? std::move(options.fileSystem)
                                      : std::make_shared<PosixFileSystem>())
    , m_queue(std::make_shared<std::deque<std::function<void()>>>())
    , m_dispatcher(std::move(options.dispatcher))
    , m_console(std::move(options.console)) {
    if (!m_dispatcher) {
        // The lambda holds its own share of the queue, so a copy of the dispatcher that outlives
        // the store still pushes into live memory.
        m_dispatcher = [queue = m_queue](std::function<void()> task) {
            queue->push_back(std::move(task));
        };
    }
    if (!m_console) {
        m_console = [](std::string_view line) { std::cout << line << std::endl; };
    }
}

Quorv::~Quorv() {
    for (const auto& [name, prepared] : m_prepared) {
        // The reading uses m_registry through a plain pointer, so it must end before the store's
        // members go. The reset frees the backend now, since the function from prepareOpening may
        // keep the PreparedOpening alive.
        prepared->stop();
        prepared->backend.reset();
    }
    // Walks a copy, which keeps each box alive and the iteration valid if m_openBoxes changes
    // meanwhile.
    for (auto& [name, box] : std::map(m_openBoxes)) {
        box->detachFromStore();
        box->close();
    }
}

void Quorv::init(std::filesystem::path homeFolder) {
    m_home = std::move(homeFolder);
    m_backendManager = std::make_unique<BackendManager>(*m_fileSystem, m_console);
}

void Quorv::initInDocuments() {
    init(documentsFolder());
}

// Gives the key for both maps: "Notes" and "NOTES" become "notes". Only A to Z change, whatever
// the locale. The explicit length 3 keeps the NUL among the barred characters; a plain C string
// would end before it.
std::string Quorv::lowerCased(const std::string& name) {
    // Box names become file names: nothing that leaves the home folder.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string("/\\\0", 3)) != std::string::npos) {
        throw QuorvError("Invalid box name \"" + name + "\".");
    }
    std::string lower = name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// Gives a short name for a type: "app::Person" becomes "Person". The raw type.name() is the
// fallback when demangling fails.
std::string Quorv::demangledName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);  // the demangler's contract
    const auto scope = name.rfind("::");
    return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::shared_ptr<Box> Quorv::openBox(const std::string& name, BoxOptions options) {
    return openBoxOfType(name, std::move(options), anyValue());
}

std::shared_ptr<Box> Quorv::box(const std::string& name) {
    return boxOfType(name, anyValue());
}

BackendManager& Quorv::backendManager() {
    if (!m_backendManager) {
        m_backendManager = std::make_unique<BackendManager>(*m_fileSystem, m_console);
    }
    return *m_backendManager;
}

// Opens the backend now and leaves only the reading to the returned function. That function is
// empty, so test it before calling, when recovery is not Salvage or the name is already open or
// prepared.
std::function<void()> Quorv::prepareOpening(const std::string& name, const BoxOptions& options) {
    const std::string lower = lowerCased(name);
    if (options.recovery != Recovery::Salvage || m_openBoxes.contains(lower) ||
        m_prepared.contains(lower)) {
        return {};
    }
    auto prepared = std::make_shared<PreparedOpening>();
    prepared->backend =
        backendManager().open(lower, m_home, options.encryptionCipher, options.durable);
    prepared->backend->setRecovery(options.recovery);
    prepared->options = options;
    prepared->registry = &m_registry;
    m_prepared.emplace(lower, prepared);
    // Shares ownership, so a call made after the opening was taken or dropped finds started set
    // and returns.
    return [prepared] { prepared->run(); };
}

std::unique_ptr<StorageBackend> Quorv::takePrepared(const std::string& name,
                                                    const BoxOptions& options) {
    const auto it = m_prepared.find(name);
    if (it == m_prepared.end()) {
        return nullptr;
    }
    const std::shared_ptr<PreparedOpening> prepared = it->second;
    // Leaves the map before the wait, so no later call can find it and stop it twice.
    m_prepared.erase(it);
    prepared->stop();
    const BoxOptions& held = prepared->options;
    const bool same = held.recovery == options.recovery && held.durable == options.durable &&
                      (held.encryptionCipher == nullptr) == (options.encryptionCipher == nullptr);
    // Moved out even on a mismatch, because the prepared function may keep this object, and with
    // it the lock, alive.
    std::unique_ptr<StorageBackend> backend = std::move(prepared->backend);
    if (!same) {
        return nullptr;  // the lock goes with it
    }
    return backend;
}

// Ends a preparation before the box's files are deleted or moved: waits for a reading under way,
// then frees the backend.
void Quorv::dropPrepared(const std::string& name) {
    if (const auto it = m_prepared.find(name); it != m_prepared.end()) {
        const std::shared_ptr<PreparedOpening> prepared = it->second;
        m_prepared.erase(it);
        prepared->stop();
        prepared->backend.reset();
    }
}

std::shared_ptr<Box> Quorv::openBoxOfType(const std::string& name, BoxOptions options,
                                          Box::ValueType valueType) {
    const std::string lower = lowerCased(name);
    if (m_openBoxes.contains(lower)) {
        return boxOfType(lower, valueType);  // the options are ignored
    }
    // Must come before the cipher is moved out of options below, since takePrepared looks at it. A
    // mismatched backend is destroyed inside, before open is called again.
    std::unique_ptr<StorageBackend> backend = takePrepared(lower, options);
    if (!backend) {
        backend = backendManager().open(lower, m_home, std::move(options.encryptionCipher),
                                        options.durable);
        backend->setRecovery(options.recovery);
    }
    const std::shared_ptr<Box> box =
        Box::create(*this, lower, std::move(valueType), std::move(backend));
    try {
        box->initialize();
    } catch (...) {
        // Nothing stays open; a lock that was taken is released.
        box->detachFromStore();
        box->close();
        throw;
    }
    // Registered only once initialize succeeded, so a failed opening leaves no entry behind.
    m_openBoxes.emplace(lower, box);
    return box;
}

std::shared_ptr<Box> Quorv::boxOfType(const std::string& name, const Box::ValueType& valueType) {
    const auto it = m_openBoxes.find(lowerCased(name));
    if (it == m_openBoxes.end()) {
        throw QuorvError("Box not found. Did you forget to call Quorv.openBox()?");
    }
    const std::shared_ptr<Box>& box = it->second;
    // The value types must match exactly: a box opened through openBox holds Value and cannot be
    // fetched as another type.
    if (box->valueType().type != valueType.type) {
        throw QuorvError("The box \"" + box->name() + "\" is already open and of type Box<" +
                         box->valueType().name + ">.");
    }
    return box;
}

bool Quorv::isBoxOpen(const std::string& name) const {
    return m_openBoxes.contains(lowerCased(name));
}

// Expects the lower-cased key. The pointer check keeps an older box from removing a newer one
// registered under the same name.
void Quorv::unregisterBox(const std::string& name, const Box* box) {
    const auto it = m_openBoxes.find(name);
    if (it != m_openBoxes.end() && it->second.get() == box) {
        m_openBoxes.erase(it);
    }
}

void Quorv::deleteBoxFromDisk(const std::string& name) {
    const std::string lower = lowerCased(name);
    if (const auto it = m_openBoxes.find(lower); it != m_openBoxes.end()) {
        const std::shared_ptr<Box> box = it->second;  // keeps it alive while it unregisters
        box->deleteFromDisk();
        return;
    }
    dropPrepared(lower);
    backendManager().deleteBox(lower, m_home);
}

// Counts the keys of a closed box by scanning its file into a throwaway Keystore; an open box
// answers from memory.
std::size_t Quorv::peekLength(const std::string& name, std::shared_ptr<QuorvCipher> cipher) {
    const std::string lower = lowerCased(name);
    if (const auto it = m_openBoxes.find(lower); it != m_openBoxes.end()) {
        return it->second->length();
    }
    if (!m_home) {
        throw QuorvError("You need to initialize Quorv or provide a path to store the box.");
    }
    const StorageBackend::Paths paths = BackendManager::pathsOf(*m_home, lower);
    const std::filesystem::path& file =
        m_fileSystem->exists(paths.data) ? paths.data : paths.compaction;
    // Tested before opening because PosixFileSystem::open creates a missing file, and a peek
    // should find 0 without leaving one.
    if (!m_fileSystem->exists(file)) {
        return 0;
    }
    const std::unique_ptr<File> handle = m_fileSystem->open(file);
    std::vector<std::uint8_t> image(handle->size());
    // Cuts the image to the bytes really read, in case the file shrank after size().
    image.resize(handle->readAt(0, image));
    // There is no owning box, and the dispatcher discards whatever task it is given.
    Keystore keystore(std::weak_ptr<Box>(), [](std::function<void()>) {});
    FrameHelper::salvageFromBytes(image, keystore, m_registry, cipher.get());
    return keystore.length();
}

std::filesystem::path Quorv::moveBoxAside(const std::string& name, const std::string& tag) {
    const std::string lower = lowerCased(name);
    if (m_openBoxes.contains(lower)) {
        throw QuorvError("The box \"" + lower + "\" is open.");
    }
    dropPrepared(lower);
    return backendManager().moveAside(lower, m_home, tag);
}

// Covers the boxes open at the call, walking a copy of the map. One failure does not stop the
// rest; the first is rethrown at the end.
void Quorv::deleteFromDisk() {
    std::exception_ptr firstFailure;
    for (auto& [name, box] : std::map(m_openBoxes)) {
        try {
            box->deleteFromDisk();
        } catch (...) {
            if (!firstFailure) {
                firstFailure = std::current_exception();
            }
        }
    }
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

std::vector<std::uint8_t> Quorv::generateSecureKey() {
    std::vector<std::uint8_t> key(format::kAesKeySize);
    fillSecureRandom(key);
    return key;
}

void Quorv::registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal) {
    m_registry.registerAdapter(std::move(adapter), internal);
}

std::size_t Quorv::processEvents() {
    std::size_t ran = 0;
    while (!m_queue->empty()) {
        // Taken off the queue before it runs: a task may queue more, which this loop also runs and
        // counts, and one that throws is not run again.
        auto task = std::move(m_queue->front());
        m_queue->pop_front();
        task();
        ++ran;
    }
    return ran;
}

}  // namespace quorv
