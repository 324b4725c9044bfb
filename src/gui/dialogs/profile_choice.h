#pragma once
// Choosing two profiles out of the library's list by name, as the series and comparison
// dialogs do.

#include "models.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora {

// The first profile of the list with exactly this name, or nullptr.
const AirfoilProfile *find_profile_by_name(const std::vector<AirfoilProfile> &profiles,
                                           const std::string &name);

// The names a two-profile choice opens with: the selected profile (or the list's first when
// none is selected or the id is not in the list), then the first other name in list order
// (the same name again when there is no other). Empty names for an empty list.
std::pair<std::string, std::string> default_profile_pair(const std::vector<AirfoilProfile> &profiles,
                                                         std::optional<std::int64_t> selected_id);

} // namespace velmora
