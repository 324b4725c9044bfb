#include "profile_normalization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

// Points closer than this in x to the smallest (largest) x all belong to the leading
// (trailing) edge; their mean y is the edge's y.
constexpr double kEdgeTolerance = 1e-9;
constexpr double kShortestChord = 1e-12;

// Below this magnitude of every coordinate, the direct formula cannot overflow: differences stay
// below 2^501 and their products below 2^1003.
constexpr double kLargestDirectCoordinate = 0x1p500;
// Above this distance of the farthest point from the leading edge, products of differences stay
// clear of the subnormal range, where digits would be lost.
constexpr double kSmallestDirectExtent = 0x1p-400;
// Beyond this magnitude, the difference of two finite numbers could overflow.
constexpr double kLargestSafeSubtrahend = 0x1p1022;

// What a profile in stored form looks like near its ends (see _is_in_stored_form): the first
// and last x lie within kEndTolerance of 0 and 1, and among the points within kEndZone of
// either end some lie at or above and some at or below y = 0, within kEndTolerance.
constexpr double kEndTolerance = 1e-6;
constexpr double kEndZone = 0.05;

// The mean of the selected y values. When their sum overflows although each is finite, the
// mean is summed from each value's share instead; otherwise it is sum / count, as always.
template <typename Selected> double mean_y_of(const std::vector<Point> &points, Selected selected) {
    double sum = 0.0;
    std::size_t count = 0;
    for (const Point &p : points) {
        if (selected(p)) {
            sum += p.y;
            ++count;
        }
    }
    if (count == 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (std::isfinite(sum)) {
        return sum / static_cast<double>(count);
    }
    double mean = 0.0;
    for (const Point &p : points) {
        if (selected(p)) {
            mean += p.y / static_cast<double>(count);
        }
    }
    return mean;
}

// Mean y of the points whose x lies strictly within kEdgeTolerance of `edge_x`. Gives NaN when
// none does, which only a non-finite x can cause.
double mean_y_at_edge(const std::vector<Point> &points, double edge_x) {
    return mean_y_of(points, [edge_x](const Point &p) { return std::fabs(p.x - edge_x) < kEdgeTolerance; });
}

double mean_y(const std::vector<Point> &points) {
    return mean_y_of(points, [](const Point &) { return true; });
}

double clamp_to_chord(double x) {
    if (x < 0.0) {
        return 0.0;
    }
    if (x > 1.0) {
        return 1.0;
    }
    return x;
}

// Maps a surface into the frame whose x axis runs from `leading` to `trailing`, scaled so that
// the chord has length 1. x is limited to [0, 1]; y is not. This is the formula every profile
// of ordinary size goes through, kept exactly as it is so that stored numbers never change.
std::vector<Point> map_directly(const std::vector<Point> &surface, Point leading, double dx, double dy,
                                double chord_squared) {
    std::vector<Point> mapped;
    mapped.reserve(surface.size());
    for (const Point &p : surface) {
        const double tx = p.x - leading.x;
        const double ty = p.y - leading.y;
        const double x = (tx * dx + ty * dy) / chord_squared;
        const double y = (-tx * dy + ty * dx) / chord_squared;
        mapped.push_back({clamp_to_chord(x), y});
    }
    return mapped;
}

// Differences from the leading edge multiplied by 2^-exponent, where 2^exponent bounds the
// largest of them, so that no product or square of them overflows or underflows. When the
// numbers are so large that their difference itself could overflow, their halves are
// subtracted. Multiplying by a power of two changes no digit.
struct ScaledDifferences {
    bool halve = false;
    int exponent = 0;

    double of(double a, double b) const {
        return halve ? std::ldexp(a * 0.5 - b * 0.5, 1 - exponent) : std::ldexp(a - b, -exponent);
    }
};

ScaledDifferences scaling_for(const std::vector<Point> &all, Point leading, double largest_coordinate) {
    ScaledDifferences scaling;
    scaling.halve = largest_coordinate > kLargestSafeSubtrahend;
    double extent = 0.0; // of the unscaled differences, halved when halve is set
    for (const Point &p : all) {
        const double dx = scaling.halve ? p.x * 0.5 - leading.x * 0.5 : p.x - leading.x;
        const double dy = scaling.halve ? p.y * 0.5 - leading.y * 0.5 : p.y - leading.y;
        extent = std::max({extent, std::fabs(dx), std::fabs(dy)});
    }
    if (extent > 0.0) {
        scaling.exponent = std::ilogb(extent) + (scaling.halve ? 2 : 1);
    }
    return scaling;
}

// The same map as map_directly for numbers of any size: the chord direction is taken as a unit
// vector, so that the chord's square is never formed.
std::vector<Point> map_scaled(const std::vector<Point> &surface, Point leading, Point trailing,
                              const ScaledDifferences &scaling) {
    const double dx = scaling.of(trailing.x, leading.x);
    const double dy = scaling.of(trailing.y, leading.y);
    const double chord = std::max(std::hypot(dx, dy), std::ldexp(kShortestChord, -scaling.exponent));
    const double ux = dx / chord;
    const double uy = dy / chord;
    std::vector<Point> mapped;
    mapped.reserve(surface.size());
    for (const Point &p : surface) {
        const double tx = scaling.of(p.x, leading.x);
        const double ty = scaling.of(p.y, leading.y);
        const double x = (tx * ux + ty * uy) / chord;
        const double y = (-tx * uy + ty * ux) / chord;
        mapped.push_back({clamp_to_chord(x), y});
    }
    return mapped;
}

// The largest magnitude of any coordinate; infinity or NaN when one is not finite.
double largest_coordinate(const std::vector<Point> &all) {
    double largest = 0.0;
    for (const Point &p : all) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return std::numeric_limits<double>::infinity();
        }
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y)});
    }
    return largest;
}

// True when the direct formula keeps every digit: all numbers finite and of a size at which no
// difference, product or square overflows or falls into the subnormal range. Non-finite input
// also takes the direct formula, which carries its NaN and infinities through as it always did.
bool direct_formula_is_exact_enough(const std::vector<Point> &all, Point leading, double largest) {
    if (!std::isfinite(largest) || !std::isfinite(leading.y)) {
        return true;
    }
    if (largest > kLargestDirectCoordinate) {
        return false;
    }
    double extent = 0.0;
    for (const Point &p : all) {
        extent = std::max({extent, std::fabs(p.x - leading.x), std::fabs(p.y - leading.y)});
    }
    return extent == 0.0 || extent >= kSmallestDirectExtent;
}

// Orders for the stable sorts by x. A NaN x (only a non-finite input gives one) is placed
// after every number in both directions, so that the comparisons stay a strict weak order.
bool greater_x(const Point &a, const Point &b) {
    if (std::isnan(a.x) || std::isnan(b.x)) {
        return !std::isnan(a.x) && std::isnan(b.x);
    }
    return a.x > b.x;
}

bool less_x(const Point &a, const Point &b) {
    if (std::isnan(a.x) || std::isnan(b.x)) {
        return !std::isnan(a.x) && std::isnan(b.x);
    }
    return a.x < b.x;
}

bool finite_within_chord(const std::vector<Point> &surface) {
    return std::all_of(surface.begin(), surface.end(), [](const Point &p) {
        return std::isfinite(p.y) && p.x >= 0.0 && p.x <= 1.0; // also false for a NaN x
    });
}

// Points in the order the stable sort by x leaves them: falling x for the upper surface,
// rising x for the lower one.
bool upper_in_falling_x(const std::vector<Point> &upper) {
    return std::adjacent_find(upper.begin(), upper.end(),
                              [](const Point &a, const Point &b) { return b.x > a.x; }) == upper.end();
}

bool lower_in_rising_x(const std::vector<Point> &lower) {
    return std::adjacent_find(lower.begin(), lower.end(),
                              [](const Point &a, const Point &b) { return b.x < a.x; }) == lower.end();
}

// The y values of the points within kEndZone of one end of the chord.
struct EndZone {
    double lowest_y = std::numeric_limits<double>::infinity();
    double highest_y = -std::numeric_limits<double>::infinity();

    void add(double y) {
        lowest_y = std::min(lowest_y, y);
        highest_y = std::max(highest_y, y);
    }
    // The normalisation puts the mean y of an edge's points at 0, so its points lie on both
    // sides of 0, or at 0.
    bool reaches_both_sides_of_zero() const {
        return lowest_y <= kEndTolerance && highest_y >= -kEndTolerance;
    }
};

// Both ends reached, and the points at each end lying about y = 0.
bool ends_at_unit_chord(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    double xmin = 1.0;
    double xmax = 0.0;
    EndZone leading;
    EndZone trailing;
    for (const auto *surface : {&upper, &lower}) {
        for (const Point &p : *surface) {
            xmin = std::min(xmin, p.x);
            xmax = std::max(xmax, p.x);
            if (p.x <= kEndZone) {
                leading.add(p.y);
            }
            if (p.x >= 1.0 - kEndZone) {
                trailing.add(p.y);
            }
        }
    }
    return xmin <= kEndTolerance && xmax >= 1.0 - kEndTolerance && leading.reaches_both_sides_of_zero() &&
           trailing.reaches_both_sides_of_zero();
}

// The normalisation compares the means before it sorts; summed in sorted order they may differ
// in the last digits, which the tolerance absorbs.
bool upper_above_lower(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    if (upper.empty() || lower.empty()) {
        return true;
    }
    double largest_y = 0.0;
    for (const auto *surface : {&upper, &lower}) {
        for (const Point &p : *surface) {
            largest_y = std::max(largest_y, std::fabs(p.y));
        }
    }
    return mean_y(upper) >= mean_y(lower) - 1e-12 * largest_y;
}

} // namespace

std::pair<std::vector<Point>, std::vector<Point>>
_normalize_for_dat_standard(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    std::vector<Point> all = upper;
    all.insert(all.end(), lower.begin(), lower.end());
    if (all.size() < 2) {
        return {upper, lower};
    }

    // First smallest and largest by "<", the way a running minimum finds them.
    double xmin = all.front().x;
    double xmax = all.front().x;
    for (const Point &p : all) {
        if (p.x < xmin) {
            xmin = p.x;
        }
        if (xmax < p.x) {
            xmax = p.x;
        }
    }
    const Point leading{xmin, mean_y_at_edge(all, xmin)};
    const Point trailing{xmax, mean_y_at_edge(all, xmax)};

    std::vector<Point> new_upper;
    std::vector<Point> new_lower;
    const double largest = largest_coordinate(all);
    if (direct_formula_is_exact_enough(all, leading, largest)) {
        const double dx = trailing.x - leading.x;
        const double dy = trailing.y - leading.y;
        const double chord = std::max(std::hypot(dx, dy), kShortestChord);
        const double chord_squared = chord * chord;
        new_upper = map_directly(upper, leading, dx, dy, chord_squared);
        new_lower = map_directly(lower, leading, dx, dy, chord_squared);
    } else {
        const ScaledDifferences scaling = scaling_for(all, leading, largest);
        new_upper = map_scaled(upper, leading, trailing, scaling);
        new_lower = map_scaled(lower, leading, trailing, scaling);
    }

    // A profile given upside down has its "upper" surface below the lower one.
    if (!new_upper.empty() && !new_lower.empty() && mean_y(new_upper) < mean_y(new_lower)) {
        std::swap(new_upper, new_lower);
    }

    std::stable_sort(new_upper.begin(), new_upper.end(), greater_x);
    std::stable_sort(new_lower.begin(), new_lower.end(), less_x);
    return {std::move(new_upper), std::move(new_lower)};
}

bool _is_in_stored_form(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    return upper.size() + lower.size() >= 2 && finite_within_chord(upper) && finite_within_chord(lower) &&
           upper_in_falling_x(upper) && lower_in_rising_x(lower) && ends_at_unit_chord(upper, lower) &&
           upper_above_lower(upper, lower);
}

} // namespace velmora
