// The dependency registry: one long-lived instance per type, found by type.
// The first instance registered for a type wins; looking up a type that was
// never registered fails loudly. Tests swap an instance in for a scope.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

class RegistryError : public std::logic_error {
public:
    explicit RegistryError(const std::string& what) : std::logic_error(what) {}
};

class Registry {
public:
    Registry() = default;
    ~Registry() { clear(); }
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The registry of the running application.
    static Registry& global();

    // Registers `instance` under `Key` and runs its `onInit()` (when it has one)
    // before returning. When `Key` is already registered the registered instance
    // is kept and returned, and `instance` is dropped without its hook.
    template <typename Key, typename Impl = Key>
    Key& put(std::unique_ptr<Impl> instance);

    // Makes `instance` findable under `Key` without taking it over, and runs its
    // `onInit()` (when it has one). Its owner takes it out with `remove<Key>()`
    // before destroying it. False, and no hook, when `Key` is already taken.
    template <typename Key>
    bool lend(Key& instance);

    // Makes `Alias` find the instance registered under `Key` (an interface the
    // instance implements). The first registration of `Alias` wins here too.
    template <typename Alias, typename Key>
    Alias& alias();

    template <typename Key>
    Key& find() const;
    template <typename Key>
    Key* tryFind() const;
    template <typename Key>
    bool has() const {
        return tryFind<Key>() != nullptr;
    }

    // Takes `Key` out and destroys the instance registered under it (one lent
    // stays with its owner), after
    // every alias of it is gone too; an alias given as `Key` goes alone. False
    // when nothing was registered under `Key`. Not for a type a ScopedOverride
    // holds at that moment.
    template <typename Key>
    bool remove() {
        return erase(std::type_index(typeid(Key)));
    }

    // Destroys every instance, the last registered first (at process end).
    void clear();

    // Replaces the instance of `Key` for the life of this object, then restores
    // what was there before (also "nothing"). For tests.
    template <typename Key>
    class ScopedOverride {
    public:
        ScopedOverride(Key& instance, Registry& registry = Registry::global());
        explicit ScopedOverride(std::unique_ptr<Key> instance,
                                Registry& registry = Registry::global());
        ~ScopedOverride();
        ScopedOverride(const ScopedOverride&) = delete;
        ScopedOverride& operator=(const ScopedOverride&) = delete;

    private:
        Registry& m_registry;
        std::unique_ptr<Key> m_owned;
        std::optional<void*> m_previous;
    };

private:
    struct Owner {
        std::type_index key;
        std::shared_ptr<void> instance;
    };

    void* lookup(std::type_index key) const;
    void insert(std::type_index key, void* instance, std::shared_ptr<void> owner);
    void insertAlias(std::type_index alias, std::type_index key, void* instance);
    bool erase(std::type_index key);
    std::optional<void*> swap(std::type_index key, std::optional<void*> instance);
    [[noreturn]] static void missing(const char* typeName);

    std::unordered_map<std::type_index, void*> m_instances;
    std::unordered_map<std::type_index, std::type_index> m_aliasTargets;  // alias -> key
    std::vector<Owner> m_owners;                                         // in registration order
};

template <typename Key, typename Impl>
Key& Registry::put(std::unique_ptr<Impl> instance) {
    static_assert(std::is_base_of_v<Key, Impl>, "the instance must be a Key");
    if (Key* existing = tryFind<Key>()) {
        return *existing;
    }
    Impl* raw = instance.get();
    Key* asKey = raw;
    insert(std::type_index(typeid(Key)), asKey, std::shared_ptr<Impl>(std::move(instance)));
    if constexpr (requires(Impl & i) { i.onInit(); }) {
        raw->onInit();
    }
    return *asKey;
}

template <typename Key>
bool Registry::lend(Key& instance) {
    if (has<Key>()) {
        return false;
    }
    insert(std::type_index(typeid(Key)), &instance, nullptr);
    if constexpr (requires(Key & i) { i.onInit(); }) {
        instance.onInit();
    }
    return true;
}

template <typename Alias, typename Key>
Alias& Registry::alias() {
    static_assert(std::is_base_of_v<Alias, Key>, "the registered instance must be an Alias");
    if (Alias* existing = tryFind<Alias>()) {
        return *existing;
    }
    Alias* asAlias = &find<Key>();
    insertAlias(std::type_index(typeid(Alias)), std::type_index(typeid(Key)), asAlias);
    return *asAlias;
}

template <typename Key>
Key& Registry::find() const {
    Key* found = tryFind<Key>();
    if (!found) {
        missing(typeid(Key).name());
    }
    return *found;
}

template <typename Key>
Key* Registry::tryFind() const {
    return static_cast<Key*>(lookup(std::type_index(typeid(Key))));
}

template <typename Key>
Registry::ScopedOverride<Key>::ScopedOverride(Key& instance, Registry& registry)
    : m_registry(registry)
    , m_previous(registry.swap(std::type_index(typeid(Key)), static_cast<void*>(&instance))) {}

template <typename Key>
Registry::ScopedOverride<Key>::ScopedOverride(std::unique_ptr<Key> instance, Registry& registry)
    : m_registry(registry)
    , m_owned(std::move(instance))
    , m_previous(registry.swap(std::type_index(typeid(Key)), static_cast<void*>(m_owned.get()))) {}

template <typename Key>
Registry::ScopedOverride<Key>::~ScopedOverride() {
    m_registry.swap(std::type_index(typeid(Key)), m_previous);
}
