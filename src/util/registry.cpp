/*
 * Keeps one untyped pointer per type in a map, which the header's templates cast back to the type
 * it was filed under. Lent instances and aliases live in that map too, while instances handed over
 * also get an entry in m_owners, whose order decides destruction. Removing and clearing empty the
 * lookup maps before an owned instance is destroyed.
 */
#include "util/registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

void Registry::clear() {
    // The maps go first, so a destructor that looks something up finds nothing instead of a
    // destroyed instance.
    m_instances.clear();
    m_aliasTargets.clear();
    // One at a time from the back: a vector's clear() promises no order.
    while (!m_owners.empty()) {
        m_owners.pop_back();
    }
}

void* Registry::lookup(std::type_index key) const {
    const auto it = m_instances.find(key);
    return it == m_instances.end() ? nullptr : it->second;
}

void Registry::insert(std::type_index key, void* instance, std::shared_ptr<void> owner) {
    m_instances.emplace(key, instance);
    if (owner) {
        m_owners.push_back({key, std::move(owner)});
    }
}

void Registry::insertAlias(std::type_index alias, std::type_index key, void* instance) {
    m_instances.emplace(alias, instance);
    m_aliasTargets.emplace(alias, key);
}

bool Registry::erase(std::type_index key) {
    if (m_instances.erase(key) == 0) {
        return false;
    }
    // The key was an alias: the instance behind it stays registered.
    if (m_aliasTargets.erase(key) > 0) {
        return true;
    }
    for (auto it = m_aliasTargets.begin(); it != m_aliasTargets.end();) {
        if (it->second == key) {
            m_instances.erase(it->first);
            it = m_aliasTargets.erase(it);
        } else {
            ++it;
        }
    }
    const auto owner = std::find_if(m_owners.begin(), m_owners.end(),
                                    [&key](const Owner& entry) { return entry.key == key; });
    if (owner != m_owners.end()) {
        // Destroyed once nothing finds it any more: its destructor may look things up.
        const std::shared_ptr<void> instance = std::move(owner->instance);
        m_owners.erase(owner);
    }
    return true;
}

// An empty `instance` takes the entry out and an empty result means there was none, so passing the
// result back restores either case.
std::optional<void*> Registry::swap(std::type_index key, std::optional<void*> instance) {
    std::optional<void*> previous;
    if (const auto it = m_instances.find(key); it != m_instances.end()) {
        previous = it->second;
    }
    if (instance) {
        m_instances[key] = *instance;
    } else {
        m_instances.erase(key);
    }
    return previous;
}

void Registry::missing(const char* typeName) {
    int status = 0;
    char* readable = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    const std::string name = status == 0 && readable ? readable : typeName;
    std::free(readable);
    throw RegistryError("nothing is registered for " + name);
}
