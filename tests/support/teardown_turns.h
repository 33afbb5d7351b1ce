#pragma once

// A test's screen is small: it goes in turns this small so that it takes
// several, as a screen of a large business does.
inline constexpr int kTestWidgetsPerTurn = 250;
