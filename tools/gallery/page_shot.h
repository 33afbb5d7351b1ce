#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;
struct GalleryPage;

// Turns the event loop a few times so that posted work lands.
void settleGallery();

// Turns the event loop until the shown page is ready for a picture (a page
// that never gets ready is given up after minutes).
void waitForGalleryPage(const GalleryPage& page, QWidget* shown);

// Deletes a shown page and lets go of what it left on the gallery's server.
struct GalleryPageCloser {
    void operator()(QWidget* page) const;
};
using ShownGalleryPage = std::unique_ptr<QWidget, GalleryPageCloser>;

// Builds the page, shows it at `size` (its own size when invalid) and waits
// until it is ready for a picture.
ShownGalleryPage showGalleryPage(const GalleryPage& page, const QSize& size);

// Shows a shown page at another size, as `showGalleryPage` would have.
void resizeGalleryPage(const GalleryPage& page, QWidget* shown, const QSize& size);

// The page as it is drawn now (only `crop` when valid).
QImage grabGalleryPage(QWidget* page, const QRect& crop = QRect());
