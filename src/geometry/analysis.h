#pragma once
// Maximum thickness and camber of a profile, with their positions, in percent of the chord.

#include "models.h"

#include <string>
#include <vector>

namespace velmora {

struct ProfileAnalysis {
    double max_thickness_pct = 0.0;
    double max_thickness_x_pct = 0.0;
    double max_camber_pct = 0.0;
    double max_camber_x_pct = 0.0;
};

// Samples both surfaces at 1001 evenly spaced stations across the profile's x range. The camber
// is reported without its sign; of several equal maxima the one nearest the smallest x wins.
// A surface with fewer than 2 points gives all zeros. Never fails; the inputs are not changed.
ProfileAnalysis _analyze_profile(const std::vector<Point> &upper, const std::vector<Point> &lower);

// The points sorted by x (stable), with points closer than 1e-9 in x to the first point of their
// group merged into one point at that first x and the mean of their y values.
std::vector<Point> _prepare_surface(const std::vector<Point> &points);

// The height of a surface sorted by x at station x, linear between points and held flat beyond
// both ends. An empty surface gives 0.0.
double _interpolate_y(const std::vector<Point> &surface, double x);

// The main window's metrics line, every value with 3 decimals.
std::string format_analysis_line(const ProfileAnalysis &analysis);

} // namespace velmora
