// The little cryptography the test peers need, on OpenSSL (the peers stay free
// of Qt and keep their own code apart from the client's they check).
#pragma once

#include <string>
#include <string_view>

// Base64 with the URL-safe alphabet and without padding.
std::string base64UrlEncode(std::string_view bytes);
// The raw SHA-256 digest.
std::string sha256Digest(std::string_view bytes);
// `count` bytes from OpenSSL's secure random source.
std::string secureRandomBytes(size_t count);
// A random token of 32 bytes as base64url: codes, session and token ids.
std::string randomUrlToken();
