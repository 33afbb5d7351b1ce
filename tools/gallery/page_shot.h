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

// Builds the page, shows it at `size` (its own size when invalid) and waits
// until it is ready for a picture (up to ten seconds for a page that loads).
std::unique_ptr<QWidget> showGalleryPage(const GalleryPage& page, const QSize& size);

// The page as it is drawn now (only `crop` when valid).
QImage grabGalleryPage(QWidget* page, const QRect& crop = QRect());
