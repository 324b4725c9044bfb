#pragma once
// The rib of a built-up wing, cut from a profile's outline at its chord: the outline less the
// sheeting on either face, with rectangular notches for the spars, and cut short by straight
// cuts across the chord where the leading- and trailing-edge stock go.
//
// Everything is in millimetres with the leading edge at x = 0 and the chord along the x axis,
// the frame of _scale_outline_to_chord. Offsets and boolean operations are Clipper's, on
// integer coordinates of 0.1 micrometre, so the contour is exact to far below what a builder
// can cut.

#include "models.h"

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

enum class RibFace { Top, Bottom };

// Sheeting (or cap strips) on one face: the rib's surface lies this much inside the airfoil's,
// measured along the surface normal, over a range of the chord, with a straight step across the
// chord where the range ends.
struct RibSheeting {
    double thickness_mm = 0.0; // 0: no sheeting on this face
    double from_percent = 0.0;
    double to_percent = 100.0;
};

// A rectangular notch for a spar, cut across the chord from the (sheeted) surface inwards.
struct RibSpar {
    double position = 0.0;            // the notch's centre line, from the leading edge
    bool position_in_percent = false; // position in % of the chord (scales with it), else in mm
    double width_mm = 0.0;
    double depth_mm = 0.0; // measured at the centre line from the sheeted surface
    RibFace face = RibFace::Top;
};

// Everything that turns an outline into a rib. The default has no feature: no rib is cut.
struct RibFeatures {
    RibSheeting top_sheeting;
    RibSheeting bottom_sheeting;
    std::vector<RibSpar> spars;
    double le_stock_mm = 0.0; // the rib ends this far behind the leading edge
    double te_stock_mm = 0.0; // and this far before the trailing edge
};

bool operator==(const RibSheeting &, const RibSheeting &);
bool operator==(const RibSpar &, const RibSpar &);
bool operator==(const RibFeatures &, const RibFeatures &);

// True when any feature is chosen, i.e. when the templates draw a rib.
bool has_rib_features(const RibFeatures &features);

// Rib features that cannot be cut. what() is the ready Polish message; it names the feature
// and, where there is one, the place along the chord.
class RibGeometryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A profile in millimetres: its outline as a closed ring (the join from the last point back to
// the first closes it) and where its two surfaces lie in that ring.
struct RibOutline {
    std::vector<Point> ring;
    std::size_t top_end = 0;      // ring[0, top_end) is the upper surface
    std::size_t bottom_first = 0; // ring[bottom_first, end) is the lower surface
    bool bottom_wraps = false;    // ... and it goes on along the closing join to ring[0]

    std::vector<Point> top() const;
    std::vector<Point> bottom() const;
};

// The outline of the two surfaces (any order, any scale) scaled to the chord the way the
// templates scale it: x extent = chord, leading edge at x = 0, y scaled alike and not shifted.
RibOutline rib_outline_at_chord(const std::vector<Point> &upper, const std::vector<Point> &lower,
                                double chord_mm);

// The outline with points inserted along its joins: `between(i)` gives the points that go
// between ring[i] and ring[i + 1], in order. The closing join stays straight. A writer that
// draws the outline as a smooth curve uses this so that the rib follows the curve it draws.
RibOutline insert_outline_points(const RibOutline &outline,
                                 const std::function<std::vector<Point>(std::size_t)> &between);

// A spar's centre line on the template: from the notch's floor to the airfoil's surface.
struct RibSparMark {
    Point from;
    Point to;
};

struct RibCut {
    std::vector<Point> contour; // closed, counter-clockwise, starting at its rearmost top corner
    std::vector<RibSparMark> spar_marks;
};

// The spar's centre line in mm from the leading edge at this chord.
double spar_centre_mm(const RibSpar &spar, double chord_mm);

// Checks the features on their own: no negative or non-finite sizes, spars with a width and a
// depth, sheeting ranges within 0-100 % that begin before they end. Throws RibGeometryError.
void validate_rib_features(const RibFeatures &features);

// The rib cut from the outline at `chord_mm` (the chord the outline was scaled to; positions in
// % refer to it). Throws RibGeometryError when the features leave no rib, a notch lies outside
// the rib or is deeper than it, or the rib would fall apart.
RibCut build_rib(const RibOutline &outline, double chord_mm, const RibFeatures &features);

} // namespace velmora
