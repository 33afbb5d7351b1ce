/*
 * Checks a page's media images once, without waiting, so a caller has to ask again until it hears
 * true.
 */
#include "gallery_pictures.h"

#include "widgets/media/media_image.h"
#include "widgets/network_image.h"

#include <QWidget>

bool galleryPicturesSettled(QWidget* page, const QString& neverSettles) {
    for (const MediaImage* view : page->findChildren<MediaImage*>()) {
        if (!neverSettles.isEmpty() && view->mediaFileId() == neverSettles) {
            continue;
        }
        // A view that has its picture may still be loading it, so the inner image is asked too.
        if (view->state() == MediaImage::State::Resolving ||
            (view->state() == MediaImage::State::Picture &&
             view->picture()->state() == NetworkImage::State::Loading)) {
            return false;
        }
    }
    return true;
}
