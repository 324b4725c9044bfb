/*
 * Evenly spaced chords for a series, where a count of 1 or less, zero and negatives included,
 * gives the first chord alone.
 */
#include "geometry/series.h"

namespace velmora {

std::vector<double> _build_chord_series(double first_chord_mm, double last_chord_mm, long long count) {
    if (count <= 1) {
        return {first_chord_mm};
    }
    // For example, 200 to 100 mm over 5 ribs gives a step of -25: 200, 175, 150, 125, 100.
    const double step = (last_chord_mm - first_chord_mm) / static_cast<double>(count - 1);
    std::vector<double> chords;
    chords.reserve(static_cast<std::size_t>(count));
    for (long long i = 0; i < count; ++i) {
        chords.push_back(first_chord_mm + static_cast<double>(i) * step);
    }
    return chords;
}

} // namespace velmora
