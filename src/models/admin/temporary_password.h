#pragma once

#include <QString>

// A new user's first password: 12 characters drawn uniformly from the
// secure random source, out of letters and digits that are hard to confuse
// (no 0, 1, I, O, l, o).
namespace TemporaryPassword {
inline constexpr int kLength = 12;
inline constexpr char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
QString generate();
}  // namespace TemporaryPassword
