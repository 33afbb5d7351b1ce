#include "gallery_registry.h"

#include <algorithm>

namespace {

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

const GalleryPage* GalleryRegistry::find(const QString& name) {
    for (const GalleryPage& page : registry()) {
        if (page.name == name) {
            return &page;
        }
    }
    return nullptr;
}
