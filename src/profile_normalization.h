#pragma once
// Brings a profile to the form in which the store keeps it: unit chord, leading edge at (0, 0),
// trailing edge at (1, 0), upper surface from the trailing to the leading edge and lower
// surface from the leading to the trailing edge, as DAT files list their points.

#include "models.h"

#include <utility>
#include <vector>

namespace velmora {

// Returns the normalised upper and lower surfaces; the inputs stay unchanged. Fewer than two
// points in all are returned as they are. No point is added, removed or merged. Finite input
// gives its unit-chord form without overflow, however large or small its numbers are; a
// profile that has no finite unit-chord form gives non-finite numbers.
std::pair<std::vector<Point>, std::vector<Point>>
_normalize_for_dat_standard(const std::vector<Point> &upper, const std::vector<Point> &lower);

// True when the surfaces already have the form that _normalize_for_dat_standard gives: finite,
// every x in [0, 1] reaching both ends, upper in falling and lower in rising x, upper above
// lower on average, and the points near each end lying about y = 0. Every profile that
// _normalize_for_dat_standard returns with finite numbers from a chord of at least 0.001 passes.
// Normalising such a profile once more could still move it: an edge is found again among
// points that the first pass placed near it (a clamped point beside an open trailing edge), so
// the store keeps a profile in this form as it is.
bool _is_in_stored_form(const std::vector<Point> &upper, const std::vector<Point> &lower);

} // namespace velmora
