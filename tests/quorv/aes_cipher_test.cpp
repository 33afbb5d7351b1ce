/*
 * Pins down the bytes of encrypted frames, the padding and the handling of IVs. Some tests pass an
 * IV source to the constructor to make output repeatable; without one the cipher picks its own
 * IVs, which must differ from frame to frame, across bulk draws and across a fork. The caller
 * provides the output buffers, and encrypt and decrypt return how much of them was used. Keys and
 * ciphertexts that cannot be used must end in std::invalid_argument with a fixed message.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <numeric>
#include <set>
#include <stdexcept>

#include "frame_bytes.h"
#include "quorv/binary_writer_impl.h"
#include "quorv/quorv_aes_cipher.h"

namespace quorv {
namespace {

using test::ByteVector;

// The key is a list of ints and not of bytes, which is why entries such as 256 or -1 are possible
// and need the refusal tested below.
std::vector<int> countingKey() {
    std::vector<int> key(32);
    std::iota(key.begin(), key.end(), 0);
    return key;
}

// Gives A0 to AF on each call, so two encryptions of the same input can be compared byte by byte.
QuorvAesCipher::Iv fixedIv() {
    QuorvAesCipher::Iv iv{};
    std::iota(iv.begin(), iv.end(), std::uint8_t{0xA0});
    return iv;
}

ByteVector encryptedFrame(QuorvAesCipher& cipher, const Key& key, const Value& value) {
    TypeRegistry registry;
    BinaryWriterImpl writer(registry);
    writer.writeFrame(*Frame::put(key, value), &cipher);
    // Copied into a vector of its own, because the writer is gone once this returns.
    return {writer.toBytes().begin(), writer.toBytes().end()};
}

TEST(QuorvAesCipher, EncryptedFrameMatchesBytesWorkedOutByHand) {
    // Key 00..1F, IV A0..AF, value "hi" (typed: 04 02 00 00 00 68 69, padded
    // with nine 09 bytes). The ciphertext and the key CRC (CRC-32 of the
    // key's SHA-256, 0xBE1D6680) come from an independent AES and CRC.
    QuorvAesCipher cipher(countingKey(), fixedIv);
    EXPECT_EQ(cipher.keyCrc(), 0xBE1D6680u);
    // The first byte, 0x2b = 43, is the length of the whole frame: 4 length bytes, 3 for the key,
    // 16 of IV, 16 of ciphertext and 4 at the end. The key "k" (6b) stays readable; the cipher
    // covers the value.
    const ByteVector expected{0x2b, 0x00, 0x00, 0x00, 0x01, 0x01, 0x6b, 0xa0, 0xa1, 0xa2, 0xa3,
                              0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab, 0xac, 0xad, 0xae,
                              0xaf, 0x1c, 0xfe, 0x9d, 0xbf, 0x70, 0x25, 0x0e, 0x41, 0xf6, 0xc5,
                              0x4f, 0xc2, 0xab, 0xcc, 0x29, 0x98, 0x58, 0x6b, 0xac, 0x66};
    EXPECT_EQ(encryptedFrame(cipher, "k", "hi"), expected);
}

struct SizeCase {
    std::size_t plaintext;
    // Includes the 16 bytes of IV. 15 bytes of plaintext fill one block with their padding, 16 +
    // 16 = 32, while 16 bytes need a further block for padding alone, 16 + 32 = 48.
    std::size_t encrypted;
};

class EncryptedSizes : public testing::TestWithParam<SizeCase> {};

TEST_P(EncryptedSizes, PadToTheNextWholeBlockAfterTheIv) {
    QuorvAesCipher cipher(countingKey());
    const ByteVector plaintext(GetParam().plaintext, 0x42);
    // maxEncryptedSize is a bound for the buffer and the return value of encrypt is the real size,
    // so decrypt gets just that first part. Its own return value then tells where the plaintext
    // ends.
    ByteVector out(cipher.maxEncryptedSize(plaintext.size()));
    ASSERT_EQ(cipher.encrypt(plaintext, out.data()), GetParam().encrypted);

    ByteVector decrypted(GetParam().encrypted);
    const std::size_t length =
        cipher.decrypt(std::span(out).first(GetParam().encrypted), decrypted.data());
    EXPECT_EQ(ByteVector(decrypted.begin(), decrypted.begin() + static_cast<long>(length)),
              plaintext);
}

INSTANTIATE_TEST_SUITE_P(Cases, EncryptedSizes,
                         testing::Values(SizeCase{0, 32}, SizeCase{15, 32}, SizeCase{16, 48},
                                         SizeCase{17, 48}, SizeCase{1000, 1024}));

TEST(QuorvAesCipher, AFullFinalBlockAddsSixteenBytesOfSixteen) {
    QuorvAesCipher cipher(countingKey(), fixedIv);
    const ByteVector plaintext(16, 0x42);
    // 16 bytes of IV, 16 of data and 16 of padding.
    ByteVector sealed(48);
    ASSERT_EQ(cipher.encrypt(plaintext, sealed.data()), 48u);
    // 32 bytes of ciphertext of which decryption keeps 16: the pad block was
    // sixteen bytes of value 16.
    ByteVector plain(48);
    EXPECT_EQ(cipher.decrypt(sealed, plain.data()), 16u);
}

// One cipher encrypts frame after frame; each frame must be what a chain
// started at its own IV gives, whatever came before it: the same bytes as
// a fresh cipher's, and read back by another cipher.
TEST(QuorvAesCipher, EachFrameOfALongRunIsEncryptedOnItsOwn) {
    std::uint8_t ivCounter = 0;
    // The counter is captured by reference, so the running cipher and the fresh ones draw from the
    // same sequence.
    const auto countingIv = [&ivCounter] {
        QuorvAesCipher::Iv iv{};
        iv.fill(ivCounter);
        // Reduced modulo 256: at counter 40 the product 280 is stored as 24.
        iv[0] = static_cast<std::uint8_t>(ivCounter * 7);
        ++ivCounter;
        return iv;
    };
    QuorvAesCipher running(countingKey(), countingIv);
    // Needs no IV source, because decryption takes the IV from the front of the sealed bytes.
    QuorvAesCipher reader(countingKey());
    // Runs from the empty input to past four blocks, with each remainder modulo 16 at least four
    // times.
    for (std::size_t length = 0; length <= 70; ++length) {
        ByteVector plaintext(length);
        for (std::size_t i = 0; i < length; ++i) {
            plaintext[i] = static_cast<std::uint8_t>(length * 31 + i);
        }
        ByteVector sealed(running.maxEncryptedSize(length));
        const std::size_t size = running.encrypt(plaintext, sealed.data());
        // Integer division, so there is at least one byte of padding: length 0 gives 32, 16 gives
        // 48 and 70 gives 16 + 5 * 16 = 96.
        ASSERT_EQ(size, 16 + (length / 16 + 1) * 16) << length;
        sealed.resize(size);

        // Relies on encrypt calling the source once and the constructor not at all. The fresh
        // cipher's encrypt moves the counter on again, so the running cipher continues with the
        // next IV.
        --ivCounter;  // a fresh cipher given the same IV
        QuorvAesCipher fresh(countingKey(), countingIv);
        ByteVector alone(fresh.maxEncryptedSize(length));
        alone.resize(fresh.encrypt(plaintext, alone.data()));
        ASSERT_EQ(sealed, alone) << length;

        ByteVector opened(size);
        opened.resize(reader.decrypt(sealed, opened.data()));
        ASSERT_EQ(opened, plaintext) << length;
    }
}

TEST(QuorvAesCipher, EveryFrameGetsItsOwnIv) {
    QuorvAesCipher cipher(countingKey());
    const ByteVector first = encryptedFrame(cipher, "k", "same");
    const ByteVector second = encryptedFrame(cipher, "k", "same");
    EXPECT_NE(first, second);
    EXPECT_EQ(first.size(), second.size());
}

// The IV of a frame of key "k": after the length and the key's three bytes.
ByteVector ivOf(const ByteVector& frame) {
    // Holds for keys of one character; a longer key would push the IV further back.
    return {frame.begin() + 7, frame.begin() + 7 + 16};
}

TEST(QuorvAesCipher, IvsStayDistinctAcrossSeveralBulkDraws) {
    QuorvAesCipher cipher(countingKey());
    std::set<ByteVector> ivs;
    // More frames than three draws can serve, so the supply is renewed on the way. A single
    // repeated IV would leave the set smaller than the number of frames.
    const std::size_t frames = 3 * QuorvAesCipher::kIvsPerDraw + 5;
    for (std::size_t i = 0; i < frames; ++i) {
        ivs.insert(ivOf(encryptedFrame(cipher, "k", "same")));
    }
    EXPECT_EQ(ivs.size(), frames);
}

TEST(QuorvAesCipher, AForkedChildDoesNotReuseTheIvsItsParentDrew) {
    QuorvAesCipher cipher(countingKey());
    encryptedFrame(cipher, "k", "x");  // the parent holds a drawn pool now
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // The child starts with a copy of the parent's memory, drawn IVs included. If the cipher did
    // not notice the fork, both processes would take the same next IV.
    const pid_t child = ::fork();
    if (child == 0) {
        const ByteVector iv = ivOf(encryptedFrame(cipher, "k", "x"));
        // The exit status reports a short write. Leaving through _exit keeps the child from
        // running the exit handlers it inherited from the test program.
        const bool written = ::write(fds[1], iv.data(), iv.size()) == 16;
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    ByteVector childIv(16);
    // The parent has closed its write end by now, so a child that dies early gives end of file
    // here and not an endless wait.
    ASSERT_EQ(::read(fds[0], childIv.data(), childIv.size()), 16);
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_NE(ivOf(encryptedFrame(cipher, "k", "x")), childIv);
}

struct BadKeyCase {
    const char* name;
    std::vector<int> key;
};

class BadKeys : public testing::TestWithParam<BadKeyCase> {};

TEST_P(BadKeys, AreRefused) {
    // Caught by hand because the message is checked as well as the type. FAIL() leaves the test if
    // the constructor accepts the key.
    try {
        QuorvAesCipher cipher(GetParam().key);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "The encryption key has to be a 32 byte (256 bit) array.");
    }
}

// The last two keys have the right length and a single entry outside 0 to 255, yet the message is
// the same as for a wrong length.
INSTANTIATE_TEST_SUITE_P(Cases, BadKeys,
                         testing::Values(BadKeyCase{"31_bytes", std::vector<int>(31, 1)},
                                         BadKeyCase{"33_bytes", std::vector<int>(33, 1)},
                                         BadKeyCase{"holds_256",
                                                    [] {
                                                        auto key = countingKey();
                                                        key[5] = 256;
                                                        return key;
                                                    }()},
                                         BadKeyCase{"holds_minus_1",
                                                    [] {
                                                        auto key = countingKey();
                                                        key[0] = -1;
                                                        return key;
                                                    }()}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(QuorvAesCipher, KeepsItsOwnCopyOfTheKey) {
    auto key = countingKey();
    QuorvAesCipher cipher(key, fixedIv);
    const ByteVector before = encryptedFrame(cipher, "k", "hi");
    // Would change the second frame if the cipher still looked at the caller's vector.
    key[0] = 99;
    EXPECT_EQ(encryptedFrame(cipher, "k", "hi"), before);
}

// The parameter is the length of the input with its IV; 0 and 15 do not even fill the IV.
class BadCiphertexts : public testing::TestWithParam<std::size_t> {};

TEST_P(BadCiphertexts, GiveThePaddingErrorWithoutReadingOutOfBounds) {
    QuorvAesCipher cipher(countingKey());
    const ByteVector input(GetParam(), 0x33);
    ByteVector out(GetParam() + 16);
    try {
        cipher.decrypt(input, out.data());
        FAIL() << "accepted";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid or corrupted pad block");
    }
}

// IV only, IV plus a partial block, one byte short of two blocks, and a
// whole block of garbage (its padding does not check).
INSTANTIATE_TEST_SUITE_P(Lengths, BadCiphertexts, testing::Values(0, 15, 16, 17, 31, 47, 32));

}  // namespace
}  // namespace quorv
