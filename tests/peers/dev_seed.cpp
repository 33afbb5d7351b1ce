#include "peers/dev_seed.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

Json readJsonFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    try {
        return Json::parse(in);
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

void mergeCollections(Json& into, const Json& collections, const std::filesystem::path& file) {
    if (!collections.is_object()) {
        throw std::runtime_error(file.string() + ": expected an object of collection paths");
    }
    for (const auto& [path, records] : collections.items()) {
        if (!records.is_array() || path.empty() || path.front() != '/') {
            throw std::runtime_error(file.string() + ": \"" + path +
                                     "\" must be a path holding a list");
        }
        Json& merged = into[path];
        if (merged.is_null()) {
            merged = Json::array();
        }
        merged.insert(merged.end(), records.begin(), records.end());
    }
}

}  // namespace

namespace DevSeed {

std::filesystem::path folder() {
    return VELKORA_DEV_SEED_DIR;
}

Json loadCollections(const std::filesystem::path& fileOrFolder) {
    Json merged = Json::object();
    if (!std::filesystem::is_directory(fileOrFolder)) {
        mergeCollections(merged, readJsonFile(fileOrFolder), fileOrFolder);
        return merged;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fileOrFolder / "collections")) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        mergeCollections(merged, readJsonFile(file), file);
    }
    return merged;
}

Json loadAccounts(const std::filesystem::path& seedFolder) {
    const std::filesystem::path file = seedFolder / "accounts.json";
    Json accounts = readJsonFile(file);
    if (!accounts.is_array()) {
        throw std::runtime_error(file.string() + ": expected a list of accounts");
    }
    return accounts;
}

}  // namespace DevSeed
