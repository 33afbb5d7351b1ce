// The box files in the store's folder, told apart by their names: which box,
// of which kind. Files whose stem holds a dot (moved-aside boxes, side files of
// damaged bytes) belong to no box and are never listed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class BoxFolder {
public:
    struct File {
        std::string stem;  // the box's name as the store spells it
        std::filesystem::path path;
        std::uintmax_t size = 0;
    };

    // Data and compaction files of boxes, in name order.
    static std::vector<File> boxFiles(const std::filesystem::path& folder);

    // The base name of a scoped box ("sync_journal__b_x" -> "sync_journal"); a
    // staging copy counts as the box it copies.
    static std::string baseOf(const std::string& stem);
    // Journals and errors boxes (and their staging copies), of any scope.
    static bool isDurable(const std::string& stem);
    static bool isJournal(const std::string& stem);
    // Every box encrypted with the box key: the durable ones and the
    // encrypted record boxes.
    static bool isEncrypted(const std::string& stem);
};
