#include "quorv_kv_store.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "bench_records.h"
#include "quorv/quorv_aes_cipher.h"

namespace bench {

QuorvKvStore::QuorvKvStore(bool encrypted, bool durable)
    : m_encrypted(encrypted), m_durable(durable) {}

quorv::BoxOptions QuorvKvStore::options() const {
    quorv::BoxOptions options;
    if (m_encrypted) {
        options.encryptionCipher =
            std::make_shared<quorv::QuorvAesCipher>(std::vector<int>(32, 0x42));
    }
    options.durable = m_durable;
    return options;
}

void QuorvKvStore::open(const std::filesystem::path& folder) {
    m_store = std::make_unique<quorv::Quorv>(
        quorv::QuorvOptions{nullptr, nullptr, [](std::string_view) {}});
    m_store->init(folder);
    m_box = m_store->openBox("records", options());
}

void QuorvKvStore::close() {
    m_box->close();
    m_box.reset();
    m_store.reset();
}

void QuorvKvStore::putAll(Entries entries) {
    m_box->putAll(std::move(entries));
}

void QuorvKvStore::put(const quorv::Key& key, const quorv::Value& value) {
    m_box->put(key, value);
}

quorv::Value QuorvKvStore::get(const quorv::Key& key) {
    return m_box->get(key);
}

std::size_t QuorvKvStore::iterate() {
    std::size_t count = 0;
    for (const quorv::Value& value : m_box->values()) {
        count += value.isNull() ? 0 : 1;  // every value is already decoded: touch each
    }
    return count;
}

void QuorvKvStore::compact() {
    m_box->compact();
}

void QuorvKvStore::writeOverwritten(const std::filesystem::path& folder, std::uint64_t count) {
    const auto fill = [&](const std::filesystem::path& at, std::uint64_t version) {
        open(at);
        for (std::uint64_t first = 0; first < count; first += 1000) {
            putAll(entries(first, std::min<std::uint64_t>(1000, count - first), version));
        }
        close();
    };
    fill(folder / "v0", 0);
    fill(folder / "v1", 1);
    std::ofstream out(folder / "records.quorv", std::ios::binary);
    for (const char* part : {"v0", "v1"}) {
        std::ifstream in(folder / part / "records.quorv", std::ios::binary);
        out << in.rdbuf();
    }
    std::filesystem::remove_all(folder / "v0");
    std::filesystem::remove_all(folder / "v1");
}

}  // namespace bench
