// Calendar days as the test peers read and write them in queries and records:
// "yyyy-MM-dd".
#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

// Exactly ten characters naming a real day; nothing otherwise.
std::optional<std::chrono::sys_days> peerDay(const std::optional<std::string>& text);
std::string peerDayText(std::chrono::sys_days day);

// The machine's local time now, and its calendar day: what the demo's dates
// are moved to.
std::tm peerLocalNow();
std::chrono::sys_days peerLocalToday();
