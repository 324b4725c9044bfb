#pragma once

#include <vector>

namespace velmora {

// The chords of a series: first + i * (last - first) / (count - 1), or the first chord alone
// for a count of 1 or less. The last chord is computed like the others.
std::vector<double> _build_chord_series(double first_chord_mm, double last_chord_mm, long long count);

} // namespace velmora
