/*
 * Gets a fresh UUID from Qt and drops the braces.
 */
#include "util/uuid.h"

#include <QUuid>

QString generateUUID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
