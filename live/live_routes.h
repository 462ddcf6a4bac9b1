#pragma once
// The live session's rows of the local API: the connection, the feeds and
// their queries, the gift catalog and the test events.
#include <span>

#include "routes/api_routes.h"

namespace velmo {

std::span<const LocalApiRow> live_api_rows();

}  // namespace velmo
