#pragma once

#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

// One page of the component gallery.
struct GalleryPage {
    QString name;   // used on the command line
    QString title;  // shown in the page list
    std::function<QWidget*()> build;
    QSize size{1280, 800};  // the page's screenshot size
};

class GalleryRegistry {
public:
    static void add(GalleryPage page);
    // In name order.
    static QList<GalleryPage> pages();
    static const GalleryPage* find(const QString& name);

    // For pages that load: whether the built page is ready for its screenshot.
    using Readiness = std::function<bool(QWidget*)>;
    static void setReadiness(const QString& name, Readiness ready);
    static Readiness readiness(const QString& name);
};

// Registers a page at start: one line at the end of a page's source file,
//   const GalleryRegistration kNamePage{{"name", "Title", [] { return new Page; }}};
// in the file's anonymous namespace, named after the page: the pages are compiled
// in unity batches, so the name must be unique in the folder.
struct GalleryRegistration {
    explicit GalleryRegistration(GalleryPage page) { GalleryRegistry::add(std::move(page)); }
    GalleryRegistration(GalleryPage page, GalleryRegistry::Readiness ready) {
        GalleryRegistry::setReadiness(page.name, std::move(ready));
        GalleryRegistry::add(std::move(page));
    }
};
