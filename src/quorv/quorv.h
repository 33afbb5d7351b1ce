#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "quorv/backend_manager.h"
#include "quorv/box.h"
#include "quorv/box_options.h"
#include "quorv/quorv_options.h"
#include "quorv/type_registry.h"
#include "quorv/typed_box.h"

namespace quorv {

// The store: opens, finds, closes and deletes named boxes in its home folder,
// and holds the type registry. One per process; everything runs on one
// thread. Box names are lower-cased; the files of box "name" are
// name.quorv, name.quorvc and name.lock in the home folder.
//
// Calls are synchronous: an operation has had all its effects, in order,
// when it returns, so two openings of one name cannot overlap (the second
// finds the box open). Change events are delivered afterwards through the
// dispatcher.
class Quorv {
public:
    explicit Quorv(QuorvOptions options = {});
    ~Quorv();  // closes every open box
    Quorv(const Quorv&) = delete;
    Quorv& operator=(const Quorv&) = delete;

    void init(std::filesystem::path homeFolder);
    // The user's documents folder itself (XDG_DOCUMENTS_DIR, else ~/Documents).
    void initInDocuments();
    const std::optional<std::filesystem::path>& homeFolder() const { return m_home; }

    // The open box of that name, opening it first if needed. Throws when the
    // box is open under another value type, when another process holds it,
    // and when its file cannot be read; then nothing stays open.
    std::shared_ptr<Box> openBox(const std::string& name, BoxOptions options = {});
    template <class T>
    TypedBox<T> openBox(const std::string& name, BoxOptions options = {}) {
        return TypedBox<T>(openBoxOfType(name, std::move(options), valueTypeOf<T>()));
    }

    // Opening a box in two steps, for a caller whose thread must not stand
    // still while a large file is read (Recovery::Salvage reads and scans all
    // of it). prepareOpening() locks the box's data file here and returns the
    // reading, to run on any thread: it touches only that file, the cipher and
    // the type registry (adapters are registered before). The next openBox()
    // of the name takes what was read, with the prepared options (the cipher
    // among them); one asked with another recovery, durability or without the
    // cipher gives the prepared opening up, as deleting or moving the box
    // aside does. Nothing to run when the box is open or prepared already, or
    // the options are not Recovery::Salvage.
    std::function<void()> prepareOpening(const std::string& name, const BoxOptions& options);

    // The open box of that name ("Box not found. Did you forget to call
    // Quorv.openBox()?" otherwise).
    std::shared_ptr<Box> box(const std::string& name);
    template <class T>
    TypedBox<T> box(const std::string& name) {
        return TypedBox<T>(boxOfType(name, valueTypeOf<T>()));
    }

    bool isBoxOpen(const std::string& name) const;
    // Deletes a box's files, closing it first if it is open.
    void deleteBoxFromDisk(const std::string& name);
    // Deletes the files of every open box.
    void deleteFromDisk();
    // How many keys a box holds. One that is not open is read from its file
    // without opening it: nothing is created, locked, cut or written. Throws
    // when no frame of the file reads with the cipher given (UnreadableBoxError)
    // or a value cannot be decoded.
    std::size_t peekLength(const std::string& name, std::shared_ptr<QuorvCipher> cipher = {});
    // Moves the data file of a box that is not open out of the way, whole,
    // under a name that carries `tag`; returns where it went (see
    // BackendManager::moveAside). Throws when the box is open.
    std::filesystem::path moveBoxAside(const std::string& name, const std::string& tag);

    // 32 bytes from the secure random source: a new box key.
    static std::vector<std::uint8_t> generateSecureKey();

    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal = false);
    bool isAdapterRegistered(int typeId) const { return m_registry.isAdapterRegistered(typeId); }
    const TypeRegistry& registry() const { return m_registry; }

    // Delivers the change events waiting in the default dispatcher's queue
    // (including those raised by listeners meanwhile); returns how many ran.
    std::size_t processEvents();

    // Used by Box.
    const Dispatcher& dispatcher() const { return m_dispatcher; }
    void unregisterBox(const std::string& name, const Box* box);

private:
    template <class T>
    static Box::ValueType valueTypeOf() {
        return {std::type_index(typeid(T)), demangledName(typeid(T))};
    }
    static std::string demangledName(const std::type_info& type);
    static std::string lowerCased(const std::string& name);

    struct PreparedOpening;

    std::shared_ptr<Box> openBoxOfType(const std::string& name, BoxOptions options,
                                       Box::ValueType valueType);
    BackendManager& backendManager();
    // The prepared opening of the box, out of the list, its reading over;
    // null when there is none or it was prepared with other options.
    std::unique_ptr<StorageBackend> takePrepared(const std::string& name,
                                                 const BoxOptions& options);
    void dropPrepared(const std::string& name);
    std::shared_ptr<Box> boxOfType(const std::string& name, const Box::ValueType& valueType);

    std::shared_ptr<FileSystem> m_fileSystem;
    std::shared_ptr<std::deque<std::function<void()>>> m_queue;
    Dispatcher m_dispatcher;
    ConsoleSink m_console;
    TypeRegistry m_registry;
    std::optional<std::filesystem::path> m_home;
    std::unique_ptr<BackendManager> m_backendManager;
    std::map<std::string, std::shared_ptr<Box>> m_openBoxes;
    std::map<std::string, std::shared_ptr<PreparedOpening>> m_prepared;
};

}  // namespace quorv
