#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Deflated bytes inflated, for the files the test servers read: `windowBits`
// as zlib takes it (15 for a zlib stream, -15 for raw deflate). Nothing when
// the data is damaged or inflates to more than `limit` bytes; a stream cut
// short gives what it held, not `whole`.
struct PeerInflated {
    std::string bytes;
    bool whole = false;
};
std::optional<PeerInflated> peerInflate(std::string_view packed, int windowBits, std::size_t limit);

// The few workbook bytes the test servers hand out and read back, without Qt:
// one sheet of text cells packed into a ZIP of stored entries, and the first
// sheet of an uploaded workbook read as rows of cell texts.
namespace PeerXlsx {

// A one-sheet workbook named `sheetName`; every cell an inline string.
std::string write(const std::string& sheetName, const std::vector<std::vector<std::string>>& rows);

// The first sheet's rows, each cell's text (shared, inline or the raw value of
// a number) in its column's place, empty cells as empty texts. Nothing when
// the bytes are not a workbook this can read.
std::optional<std::vector<std::vector<std::string>>> readFirstSheet(const std::string& bytes);

}  // namespace PeerXlsx
