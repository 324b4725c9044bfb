#pragma once
// The two records that every module passes around, and the rule that joins the two
// surfaces of a profile into one point sequence, the outline.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

struct AirfoilProfile {
    std::optional<std::int64_t> id;
    std::string name;
    std::vector<Point> upper;
    std::vector<Point> lower;
};

// One entry of a series: a display name, the two surfaces and the chord to draw in millimetres.
struct TemplateVariant {
    std::string name;
    std::vector<Point> upper;
    std::vector<Point> lower;
    double chord_mm = 0.0;
};

// True when both coordinate differences are at most tol (the bound is included).
bool _points_almost_equal(const Point &a, const Point &b, double tol = 1e-9);

// The index of the first point with a coordinate that is not a finite number, if any.
std::optional<std::size_t> find_non_finite_point(const std::vector<Point> &points);

// Joins the surfaces into one outline. Every drawing and every written file uses this, so all
// of them join the surfaces in the same way. Never fails; accepts empty lists.
std::vector<Point> _build_outline(const std::vector<Point> &upper, const std::vector<Point> &lower);

// True when every coordinate is a finite number. A drawing with a coordinate that is not would
// put "nan" or "inf" into a file that no other program reads.
bool _all_points_finite(const std::vector<Point> &points);

} // namespace velmora
