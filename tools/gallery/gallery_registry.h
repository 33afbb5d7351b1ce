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
};

// Registers a page at start: one line at the end of a page's source file,
//   static const GalleryRegistration kPage{{"name", "Title", [] { return new Page; }}};
struct GalleryRegistration {
    explicit GalleryRegistration(GalleryPage page) { GalleryRegistry::add(std::move(page)); }
};
