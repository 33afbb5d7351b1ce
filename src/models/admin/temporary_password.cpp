#include "models/admin/temporary_password.h"

#include <array>
#include <cstdint>

#include "quorv/secure_random.h"

QString TemporaryPassword::generate() {
    constexpr unsigned kSize = sizeof(kAlphabet) - 1;
    // Bytes at or above the largest multiple of the alphabet's size are drawn
    // again, so every character is equally likely.
    constexpr unsigned kLimit = 256 - 256 % kSize;
    QString password;
    while (password.size() < kLength) {
        std::array<std::uint8_t, 32> bytes{};
        quorv::fillSecureRandom(bytes);
        for (std::uint8_t byte : bytes) {
            if (byte < kLimit && password.size() < kLength) {
                password.append(QLatin1Char(kAlphabet[byte % kSize]));
            }
        }
    }
    return password;
}
