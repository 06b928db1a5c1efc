// The built-in stations written into an empty memory table.
#pragma once

#include <vector>

#include "veltrona/database/station_database.hpp"

namespace veltrona::database {

// The 23 seed memories in insertion order (ids are left at 0).
std::vector<MemoryEntry> seed_memories();

}  // namespace veltrona::database
