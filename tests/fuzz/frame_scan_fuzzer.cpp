// Feeds arbitrary bytes to the frame scan of a plain and of an encrypted box.
//
// The first input byte picks the mode: bit 0 encrypted, bit 1 "reseal". A
// checksum guards every frame, so raw bytes almost never get past it; in
// reseal mode the checksum of every frame is recomputed first, so the key and
// value decoders see the fuzzer's bytes.
//
// Built with clang and run as the README shows.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <vector>

#include "quorv/binary_writer_impl.h"
#include "quorv/frame_helper.h"
#include "quorv/keystore.h"
#include "quorv/quorv_aes_cipher.h"
#include "quorv/record_adapter.h"

namespace {

using quorv::FramePtr;

class Memo : public quorv::Record {
public:
    std::string text;
};

// A record adapter that reads fields the way an application adapter does.
class MemoAdapter : public quorv::RecordAdapter<Memo> {
public:
    int typeId() const override { return 1; }

protected:
    std::shared_ptr<Memo> readRecord(quorv::BinaryReader& reader) const override {
        auto memo = std::make_shared<Memo>();
        if (reader.availableBytes() > 0) {
            memo->text = reader.readString();
        }
        return memo;
    }
    void writeRecord(quorv::BinaryWriter& writer, const Memo& memo) const override {
        writer.writeString(memo.text);
    }
};

const quorv::TypeRegistry& registry() {
    static const quorv::TypeRegistry instance = [] {
        quorv::TypeRegistry r;
        r.registerAdapter(std::make_shared<MemoAdapter>());
        return r;
    }();
    return instance;
}

quorv::QuorvAesCipher& cipher() {
    static quorv::QuorvAesCipher instance(std::vector<int>(32, 0x5A));
    return instance;
}

void resealAll(std::vector<std::uint8_t>& file, std::uint32_t seed) {
    std::size_t at = 0;
    while (file.size() - at >= 8) {
        const std::uint32_t length = static_cast<std::uint32_t>(file[at]) |
                                     static_cast<std::uint32_t>(file[at + 1]) << 8 |
                                     static_cast<std::uint32_t>(file[at + 2]) << 16 |
                                     static_cast<std::uint32_t>(file[at + 3]) << 24;
        if (length < 8 || length > file.size() - at) {
            return;
        }
        const auto crc = static_cast<std::uint32_t>(crc32_z(seed, &file[at], length - 4));
        for (std::size_t i = 0; i < 4; ++i) {
            file[at + length - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
        at += length;
    }
}

std::vector<std::uint8_t> encodeAll(const quorv::Keystore& keystore, quorv::QuorvCipher* c) {
    quorv::BinaryWriterImpl writer(registry());
    for (const FramePtr& frame : keystore.frames()) {
        writer.writeFrame(*frame, c);
    }
    return {writer.toBytes().begin(), writer.toBytes().end()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool encrypted = (data[0] & 1) != 0;
    const bool reseal = (data[0] & 2) != 0;
    std::vector<std::uint8_t> file(data + 1, data + size);
    quorv::QuorvCipher* boxCipher = encrypted ? &cipher() : nullptr;
    if (reseal) {
        resealAll(file, encrypted ? cipher().keyCrc() : 0);
    }

    quorv::Keystore keystore({}, {});
    std::int64_t end = -1;
    try {
        end = quorv::FrameHelper::framesFromBytes(file, keystore, registry(), boxCipher);
    } catch (const std::exception&) {
        return 0;  // a clean error is the expected outcome for bad input
    }
    if (end > static_cast<std::int64_t>(file.size())) {
        std::abort();  // the valid data cannot end past the file
    }

    // What loaded must encode again and load to the same bytes (plain boxes:
    // encryption draws new IVs).
    if (!encrypted) {
        const auto once = encodeAll(keystore, nullptr);
        quorv::Keystore again({}, {});
        if (quorv::FrameHelper::framesFromBytes(once, again, registry(), nullptr) != -1 ||
            encodeAll(again, nullptr) != once || again.length() != keystore.length()) {
            std::abort();
        }
    }
    return 0;
}
