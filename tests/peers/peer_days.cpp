/*
 * Converts between day text and chrono days, and takes today's day from the machine's local clock.
 */
#include "peers/peer_days.h"

#include <cstdio>

std::optional<std::chrono::sys_days> peerDay(const std::optional<std::string>& text) {
    int year = 0;
    unsigned month = 0;
    unsigned day = 0;
    if (!text || text->size() != 10 ||
        std::sscanf(text->c_str(), "%4d-%2u-%2u", &year, &month, &day) != 3) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{month},
                                           std::chrono::day{day}};
    // The scan only reads numbers; this check turns away days the calendar lacks, such as
    // 2026-02-30.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days(date);
}

std::string peerDayText(std::chrono::sys_days day) {
    const std::chrono::year_month_day date{day};
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

std::tm peerLocalNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // Fills the caller's own struct, so threads do not share a static buffer.
    localtime_r(&now, &local);
    return local;
}

std::chrono::sys_days peerLocalToday() {
    const std::tm local = peerLocalNow();
    // tm_year counts from 1900 and tm_mon from zero: 126 and 0 mean January 2026.
    return std::chrono::sys_days{std::chrono::year(local.tm_year + 1900) /
                                 unsigned(local.tm_mon + 1) / unsigned(local.tm_mday)};
}
