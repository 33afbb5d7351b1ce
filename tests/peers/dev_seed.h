// The demo world's seed (tests/peers/dev_seed): the application server's
// collections and the identity provider's accounts, kept in one place so every
// screen has data to show.
#pragma once

#include <chrono>
#include <filesystem>

#include "util/json.h"

namespace DevSeed {

// The seed folder of the source tree.
std::filesystem::path folder();

// The application server's collections ({"/corporation": [...], ...}): one
// such JSON file, or a seed folder whose collections/*.json are merged in name
// order (a collection named in two files holds the records of both). Throws
// std::runtime_error naming the file that cannot be read or has another shape.
Json loadCollections(const std::filesystem::path& fileOrFolder);

// The identity provider's accounts of a seed folder (accounts.json): a list
// of {"role", "password", "claims": {"sub", "preferred_username", ...}}.
Json loadAccounts(const std::filesystem::path& seedFolder);

// The day the seed's dates were written for (calendar.json's "day").
std::chrono::sys_days writtenFor(const std::filesystem::path& seedFolder);

// The seed's dates moved so that the seed reads on `today` as it reads on
// `writtenFor`: every date text of every record ("yyyy-MM-dd", alone or
// followed by a time) moves by the days between the two, so each screen's
// default range (the last days, this week, the coming renewals) shows its
// records whatever the day. Shifts move by whole weeks instead, so that the
// seed's first week is the week of `today` and the weekdays stay; holidays move
// by whole years into `today`'s year, since their day of the year is fixed.
Json withDatesNear(Json collections, std::chrono::sys_days writtenFor,
                   std::chrono::sys_days today);

}  // namespace DevSeed
