// Readiness of pages that show stored pictures.
#pragma once

#include <QString>

class QWidget;

// True once no stored picture on `page` is still resolving its address or
// loading, leaving out the one with id `neverSettles` (a page may show one
// held loading on purpose).
bool galleryPicturesSettled(QWidget* page, const QString& neverSettles = QString());
