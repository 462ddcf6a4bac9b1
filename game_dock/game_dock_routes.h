#pragma once
// The gift game's and the dock audio lease's rows of the local API.
#include <span>

#include "routes/api_routes.h"

namespace velmo {

std::span<const LocalApiRow> game_dock_api_rows();

}  // namespace velmo
