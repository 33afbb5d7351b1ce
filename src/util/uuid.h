#pragma once

#include <QString>

// A new random UUID version 4: lower-case hexadecimal, 8-4-4-4-12 with hyphens.
QString generateUUID();
