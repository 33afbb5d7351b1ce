#include "page_shot.h"

#include "gallery_registry.h"
#include "gallery_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>
#include <QWidget>

void settleGallery() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void waitForGalleryPage(const GalleryPage& page, QWidget* shown) {
    settleGallery();
    QElapsedTimer waited;
    waited.start();
    const GalleryRegistry::Readiness ready = GalleryRegistry::readiness(page.name);
    // Only a safety net for a page that never gets ready: on a loaded machine
    // a page's requests to the in-process server can take many seconds.
    constexpr qint64 kReadyLimitMs = 5 * 60 * 1000;
    while (ready && !ready(shown) && waited.elapsed() < kReadyLimitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    if (ready && !ready(shown)) {
        QTextStream(stderr) << "velkora_gallery: page '" << page.name << "' was not ready after "
                            << kReadyLimitMs / 1000 << " s\n";
    }
    settleGallery();
}

namespace {

void growForWrappedTexts(QWidget* page) {
    // A page is never shorter than its wrapped texts need at its width; its
    // minimum height counts them unwrapped.
    if (page->hasHeightForWidth()) {
        const int needed = page->heightForWidth(page->width());
        if (needed > page->height()) {
            page->resize(page->width(), needed);
            settleGallery();
        }
    }
}

}  // namespace

void resizeGalleryPage(const GalleryPage& page, QWidget* shown, const QSize& size) {
    shown->resize(size);
    waitForGalleryPage(page, shown);
    growForWrappedTexts(shown);
}

void GalleryPageCloser::operator()(QWidget* page) const {
    delete page;
    galleryPageClosed();
}

ShownGalleryPage showGalleryPage(const GalleryPage& page, const QSize& size) {
    ShownGalleryPage widget(page.build());
    widget->resize(size.isValid() ? size : widget->sizeHint().expandedTo(page.size));
    widget->show();
    waitForGalleryPage(page, widget.get());
    growForWrappedTexts(widget.get());
    if (!size.isValid()) {
        // Parts that size themselves by the window (the editor frame) asked
        // for another height once shown.
        widget->resize(widget->sizeHint().expandedTo(page.size));
        settleGallery();
    }
    return widget;
}

QImage grabGalleryPage(QWidget* page, const QRect& crop) {
    return page->grab(crop.isValid() ? crop : QRect(QPoint(0, 0), QSize(-1, -1))).toImage();
}
