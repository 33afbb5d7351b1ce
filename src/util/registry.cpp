#include "util/registry.h"

#include <cxxabi.h>

#include <cstdlib>

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

void Registry::clear() {
    m_instances.clear();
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
        m_owners.push_back(std::move(owner));
    }
}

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
