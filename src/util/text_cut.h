// Cutting a text to a length counted in UTF-16 code units without leaving
// half a character behind.
#pragma once

#include <QString>

// The first `maxUnits` code units of `text`, one fewer where the cut would
// fall between the two halves of a surrogate pair (an emoji is kept whole or
// left out whole). The text itself when it is no longer.
QString leftWhole(const QString& text, qsizetype maxUnits);
