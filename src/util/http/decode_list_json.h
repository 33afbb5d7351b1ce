#pragma once

#include <QByteArrayView>

#include "util/json.h"

// The bytes decoded as UTF-8 JSON, which must be a list; throws JsonError
// otherwise. Depends on nothing but its argument, so a worker thread may run it.
Json decodeListJson(QByteArrayView bytes);
