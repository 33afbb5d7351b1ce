#pragma once

#include <QString>

// `byteCount` bytes from the operating system's secure random source as
// base64url without padding (32 bytes give 43 characters). Throws when the
// source fails; never falls back to a weaker one.
QString generateSecureToken(int byteCount = 32);
