// The demo seed grown for a benchmark: every record list of the seed's
// businesses holds `factor` times its records. The organisation (corporations,
// businesses, users, groups) and what exists once per business or per day
// (settings, digests, patterns) stay as they are.
#pragma once

#include "util/json.h"

namespace UiBenchSeed {

// Copy k of a record has its id and every text naming another copied record
// suffixed "-xk" (k from 1), so each copy refers to records of its own copy;
// paths naming a copied record are copied the same way.
Json scaled(const Json& collections, int factor);

// The records in all lists of `collections`.
size_t recordCount(const Json& collections);

}  // namespace UiBenchSeed
