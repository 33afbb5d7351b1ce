#pragma once

#include <optional>
#include <string>
#include <vector>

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
