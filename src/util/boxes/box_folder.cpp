/*
 * Lists the files that belong to boxes and classifies a box by its name alone, without reading its
 * contents. Every classification first reduces the stem to its base with baseOf and then compares
 * that with the names in BoxCatalog, so a base the catalogue does not know counts as not
 * encrypted.
 */
#include "util/boxes/box_folder.h"

#include <algorithm>
#include <system_error>

#include "quorv/format.h"
#include "util/boxes/box_catalog.h"

namespace {

bool boxFolderListed(const auto& bases, const std::string& base) {
    return std::any_of(bases.begin(), bases.end(),
                       [&base](const char* listed) { return base == listed; });
}

}  // namespace

std::vector<BoxFolder::File> BoxFolder::boxFiles(const std::filesystem::path& folder) {
    std::vector<File> files;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        const std::string extension = path.extension().string();
        const std::string stem = path.stem().string();
        if ((extension != quorv::format::kDataExtension &&
             extension != quorv::format::kCompactionExtension) ||
            stem.find('.') != std::string::npos || !entry.is_regular_file(error)) {
            continue;
        }
        files.push_back({stem, path, entry.file_size(error)});
    }
    // Directory order is unspecified, so sorting by path makes the result repeatable.
    std::sort(files.begin(), files.end(),
              [](const File& a, const File& b) { return a.path < b.path; });
    return files;
}

std::string BoxFolder::baseOf(const std::string& stem) {
    // Ids may hold "__u_" themselves: the first marker ends the base.
    const std::size_t at =
        std::min(stem.find(BoxCatalog::kUserScope), stem.find(BoxCatalog::kBusinessScope));
    // npos is the largest size_t, so min picks whichever marker exists: "users__u_a__b_c" is cut
    // at 5 and gives "users".
    return at == std::string::npos ? stem : stem.substr(0, at);
}

bool BoxFolder::isJournal(const std::string& stem) {
    return baseOf(stem) == BoxCatalog::kJournal;
}

bool BoxFolder::isDurable(const std::string& stem) {
    const std::string base = baseOf(stem);
    return base == BoxCatalog::kJournal || base == BoxCatalog::kErrors;
}

bool BoxFolder::isEncrypted(const std::string& stem) {
    const std::string base = baseOf(stem);
    return isDurable(stem) || boxFolderListed(BoxCatalog::kUserEncryptedBoxes, base) ||
           boxFolderListed(BoxCatalog::kBusinessEncryptedBoxes, base);
}
