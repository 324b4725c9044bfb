#pragma once
// The coordinate text in which the store keeps one surface: a JSON array of [x, y] pairs,
// e.g. [[1.0, 0.0], [0.5, 0.25], [0.0, 0.0]].

#include "models.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A coordinate text that cannot be read back as points.
class CoordinateTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the surface in the one form the store uses: ", " between elements and between x and
// y, no blanks inside the brackets, numbers as format_shortest_round_trip writes them, [] for
// an empty list.
std::string _points_to_json(const std::vector<Point> &points);

// _points_to_json appended to `out`, for a caller that reuses one buffer for many texts.
void _append_points_json(std::string &out, const std::vector<Point> &points);

// True when `text` is exactly what _points_to_json(points) writes, decided without writing it:
// the opening of a library asks this of every stored row.
bool _is_points_json(std::string_view text, const std::vector<Point> &points);

// Reads any JSON array of two-number arrays (JSON integers and reals, and the words NaN,
// Infinity and -Infinity) with JSON white space anywhere between tokens. Throws
// CoordinateTextError naming the problem and its position.
std::vector<Point> _points_from_json(std::string_view text);

} // namespace velmora
