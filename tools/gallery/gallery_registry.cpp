/*
 * Keeps the gallery's pages and their readiness checks in two process-wide containers, filled by
 * registrations that run before main().
 */
#include "gallery_registry.h"

#include <QHash>

#include <algorithm>

namespace {

// A static inside a function is built on first use, so registrations in other source files can run
// in any order.
QHash<QString, GalleryRegistry::Readiness>& readinessChecks() {
    static QHash<QString, GalleryRegistry::Readiness> checks;
    return checks;
}

QList<GalleryPage>& registry() {
    static QList<GalleryPage> pages;
    return pages;
}

}  // namespace

void GalleryRegistry::add(GalleryPage page) {
    registry().append(std::move(page));
}

QList<GalleryPage> GalleryRegistry::pages() {
    QList<GalleryPage> sorted = registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const GalleryPage& a, const GalleryPage& b) { return a.name < b.name; });
    return sorted;
}

// The pointer leads into the list itself, so a later add() may leave it dangling.
const GalleryPage* GalleryRegistry::find(const QString& name) {
    for (const GalleryPage& page : registry()) {
        if (page.name == name) {
            return &page;
        }
    }
    return nullptr;
}

void GalleryRegistry::setReadiness(const QString& name, Readiness ready) {
    readinessChecks().insert(name, std::move(ready));
}

// A page without a check gets an empty function, which must be tested before it is called.
GalleryRegistry::Readiness GalleryRegistry::readiness(const QString& name) {
    return readinessChecks().value(name);
}
