// A store in a fresh temporary folder over a FaultyFileSystem, with the
// console lines and change events collected for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "quorv/quorv.h"

namespace quorv::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorv-test-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

inline std::vector<std::uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

// Every key of a box (text keys) with its value.
using Contents = std::map<std::string, Value>;
inline Contents contentsOf(Box& box) {
    Contents state;
    for (const Key& key : box.keys()) {
        state[key.asString()] = box.get(key);
    }
    return state;
}

class StoreTest : public testing::Test {
protected:
    StoreTest() { reopenStore(); }

    // A new store object over the same folder, as after a restart.
    void reopenStore() {
        store.reset();
        QuorvOptions options;
        options.fileSystem = fileSystem;
        options.console = [this](std::string_view line) { console.emplace_back(line); };
        store = std::make_unique<Quorv>(std::move(options));
        store->init(folder.path());
    }
    // The box as the next start of the program sees it.
    std::shared_ptr<Box> reopenedBox(Box& box) {
        faults.heal();
        box.close();
        reopenStore();
        return store->openBox(box.name());
    }
    std::filesystem::path file(const std::string& name) const { return folder.path() / name; }
    std::uintmax_t sizeOf(const std::string& name) const {
        return std::filesystem::file_size(file(name));
    }

    TempFolder folder;
    std::shared_ptr<FaultyFileSystem> fileSystem = std::make_shared<FaultyFileSystem>();
    Faults& faults = *fileSystem->faults;
    std::vector<std::string> console;
    std::unique_ptr<Quorv> store;
};

}  // namespace quorv::test
