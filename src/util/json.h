// The application's one JSON type. It keeps key order and tells integers from
// reals, which the box store's values and several record readers rely on.
#pragma once

#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
