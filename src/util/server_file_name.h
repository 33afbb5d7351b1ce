// The one rule for file names made of a server's texts (an invoice number, a
// report title): the name the save dialog offers must be one plain, visible
// file in the folder the user picks, spelled as the user will read it.
#pragma once

#include <QString>

namespace ServerFileName {

// The longest name in UTF-8 bytes; file systems refuse names over 255, and a
// dialog adds " (1)" and the like.
inline constexpr int kMaxBytes = 120;

// `stem` + "." + `extension`, where
// - separators and the characters file systems refuse (/ \ : * ? " < > |)
//   become "_", control, format (bidirectional marks and overrides, zero
//   widths) and line separator characters are dropped,
// - leading dots and blanks go (no hidden file, no "." or ".."), trailing
//   blanks too,
// - the stem is cut by whole characters so that the name keeps its extension
//   within kMaxBytes,
// - `fallbackStem` stands in when nothing is left of `stem`.
// An empty extension gives the stem alone. The same rule applied to its own
// result changes nothing.
QString make(const QString& stem, const QString& extension, const QString& fallbackStem);

}  // namespace ServerFileName
