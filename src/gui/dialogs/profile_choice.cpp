/*
 * Picks profiles out of a list by linear search in list order, so with duplicate names the
 * earliest entry wins and the list is never sorted or changed.
 */
#include "gui/dialogs/profile_choice.h"

#include <algorithm>

namespace velmora {

const AirfoilProfile *find_profile_by_name(const std::vector<AirfoilProfile> &profiles,
                                           const std::string &name) {
    const auto found = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const AirfoilProfile &p) { return p.name == name; });
    // The pointer refers into the caller's vector and is valid only while that vector is not
    // resized or destroyed.
    return found == profiles.end() ? nullptr : &*found;
}

std::pair<std::string, std::string> default_profile_pair(const std::vector<AirfoilProfile> &profiles,
                                                         std::optional<std::int64_t> selected_id) {
    if (profiles.empty()) {
        return {};
    }
    std::string first = profiles.front().name;
    if (selected_id) {
        const auto selected = std::find_if(profiles.begin(), profiles.end(),
                                           [&](const AirfoilProfile &p) { return p.id == selected_id; });
        if (selected != profiles.end()) {
            first = selected->name;
        }
    }
    // The second name is the first entry whose name differs from the first name. With profiles A,
    // A, B and nothing selected, the pair is A and B, not A and A.
    const auto other = std::find_if(profiles.begin(), profiles.end(),
                                    [&](const AirfoilProfile &p) { return p.name != first; });
    return {first, other == profiles.end() ? first : other->name};
}

} // namespace velmora
