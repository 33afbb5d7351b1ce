/*
 * Looks up widget makers in a hash by key and runs one per request, so no screen is shared between
 * two openings. An unknown key gives null from createIfRegistered, which create turns into a
 * placeholder.
 */
#include "screens/screen_factories.h"

#include "screens/placeholder_screen.h"

#include <utility>

void ScreenFactories::add(const QString& key, Factory factory) {
    m_factories.insert(key, std::move(factory));
}

bool ScreenFactories::has(const QString& key) const {
    return m_factories.contains(key);
}

QStringList ScreenFactories::keys() const {
    QStringList all = m_factories.keys();
    all.sort();
    return all;
}

QWidget* ScreenFactories::createIfRegistered(const QString& key, QWidget* parent) const {
    const auto it = m_factories.constFind(key);
    // An entry holding an empty function counts as absent here, since calling it would throw
    // std::bad_function_call. has() still answers true for such a key.
    return it != m_factories.constEnd() && *it ? (*it)(parent) : nullptr;
}

QWidget* ScreenFactories::create(const QString& key, const QString& title, QWidget* parent) const {
    if (QWidget* screen = createIfRegistered(key, parent)) {
        return screen;
    }
    return new PlaceholderScreen(title, parent);
}
