#pragma once
// Brings a profile to the form in which the store keeps it: unit chord, leading edge at (0, 0),
// trailing edge at (1, 0), upper surface from the trailing to the leading edge and lower
// surface from the leading to the trailing edge, as DAT files list their points.

#include "models.h"

#include <utility>
#include <vector>

namespace velmora {

// Returns the normalised upper and lower surfaces; the inputs stay unchanged. Fewer than two
// points in all are returned as they are. No point is added, removed or merged.
std::pair<std::vector<Point>, std::vector<Point>>
_normalize_for_dat_standard(const std::vector<Point> &upper, const std::vector<Point> &lower);

} // namespace velmora
