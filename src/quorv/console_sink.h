#pragma once

#include <functional>
#include <string_view>

namespace quorv {

// Where the store prints its repairs ("Restoring compacted file.",
// "Recovering corrupted box."), one line per call. Standard output by default.
using ConsoleSink = std::function<void(std::string_view line)>;

}  // namespace quorv
