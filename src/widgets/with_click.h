#pragma once

#include <functional>

// The handler that first plays the click sound (silent while sounds are
// muted) and then does what `handler` does; a missing handler stays missing.
std::function<void()> withClick(std::function<void()> handler);
