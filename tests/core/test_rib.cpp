/*
 * Tests the rib cutter: rib_outline_at_chord scales a unit-chord profile to millimetres and joins
 * its surfaces into a ring with top and bottom chains, then build_rib cuts that outline into a
 * contour with stock trimmed off the nose and tail, sheeting set in from the faces, spar notches
 * and spar marks. Most cases use a box or a wedge whose cuts can be worked out by hand; one uses
 * an exact circle arc and one a published profile. Invalid features must raise RibGeometryError,
 * whose message is matched by substring.
 */
#include "geometry/rib.h"

#include "dat_io.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace velmora;
using ::testing::HasSubstr;

namespace {

// Used for contour coordinates; positions that are set exactly, such as spar centres and stock
// cuts, are checked to 1e-9 instead.
constexpr double kTolerance = 0.01; // mm: what the rib must be exact to
constexpr double kPi = 3.14159265358979323846;

// A box 20 % thick on a unit chord: flat faces at y = 0.06 and -0.04, a square nose and tail.
// At 200 mm the faces lie at 12 and -8 mm, so every cut can be computed by hand.
const std::vector<Point> kBoxUpper = {{1.0, 0.0}, {1.0, 0.06}, {0.0, 0.06}, {0.0, 0.0}};
// Both surfaces start and end on the chord at x = 0 and 1, so the ring closes at the nose and the
// tail.
const std::vector<Point> kBoxLower = {{0.0, 0.0}, {0.0, -0.04}, {1.0, -0.04}, {1.0, 0.0}};

// in_percent says whether position is a percentage of the chord or millimetres from the nose: 25 %
// gives 25 mm at chord 100 and 60 mm at chord 240.
RibSpar spar(double position, bool in_percent, double width, double depth, RibFace face) {
    return {position, in_percent, width, depth, face};
}

// Projects p onto the line through a and b and clamps the parameter to [0, 1], so the nearest
// point stays on the segment; a zero-length segment falls back to a. For p (2, 1) and the segment
// (0, 0)-(1, 0), t is 2, clamped to 1, giving hypot(1, 1) ≈ 1.414.
double distance_to_segment(Point p, Point a, Point b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Starts at infinity, so a line of fewer than two points fails any EXPECT_NEAR against it.
double distance_to_polyline(Point p, const std::vector<Point> &line) {
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        best = std::min(best, distance_to_segment(p, line[i], line[i + 1]));
    }
    return best;
}

// The same polygon vertex by vertex, in order, from the same start (the contour is put in a
// fixed order, so this also checks that order).
void expect_polygon(const std::vector<Point> &actual, const std::vector<Point> &expected) {
    // ASSERT rather than EXPECT, so a count mismatch stops before the loop indexes past the
    // shorter vector.
    ASSERT_EQ(actual.size(), expected.size()) << "vertex count";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, kTolerance) << "vertex " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, kTolerance) << "vertex " << i;
    }
}

// Returns the message from whichever step throws, or a text that contains none of the expected
// messages, so a feature set that is wrongly accepted fails the HasSubstr check.
std::string rib_error(const std::vector<Point> &upper, const std::vector<Point> &lower, double chord_mm,
                      const RibFeatures &features) {
    try {
        build_rib(rib_outline_at_chord(upper, lower, chord_mm), chord_mm, features);
    } catch (const RibGeometryError &error) {
        return error.what();
    }
    return "(no error)";
}

} // namespace

TEST(Rib, BoxProfileGivesTheHandComputedContour) {
    RibFeatures features;
    // Thickness in mm, then a range in percent of the chord: 20-60 % of 200 mm is 40-120 mm.
    features.top_sheeting = {1.5, 20.0, 60.0};
    features.bottom_sheeting = {2.0, 0.0, 100.0};
    // The stock trims the nose to x = 5 and the tail to 200 - 15 = 185, the contour's left and
    // right ends.
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 15.0;
    // The top spar at 50 % sits at 100 mm, spanning 97-103 for its 6 mm width; the bottom one,
    // given in millimetres, stays at 30.
    features.spars = {spar(50.0, true, 6.0, 4.0, RibFace::Top), spar(30.0, false, 3.0, 3.0, RibFace::Bottom)};

    const RibCut cut = build_rib(rib_outline_at_chord(kBoxUpper, kBoxLower, 200.0), 200.0, features);

    // Top: 12 outside the sheeting, 10.5 under it from 40 to 120 mm, the notch at 97-103 mm
    // 4 mm deep from the sheeted face. Bottom: -8 + 2 = -6, the notch at 28.5-31.5 mm.
    expect_polygon(cut.contour, {{185, 12},
                                 {120, 12},
                                 {120, 10.5},
                                 {103, 10.5},
                                 {103, 6.5},
                                 {97, 6.5},
                                 {97, 10.5},
                                 {40, 10.5},
                                 {40, 12},
                                 {5, 12},
                                 {5, -6},
                                 {28.5, -6},
                                 {28.5, -3},
                                 {31.5, -3},
                                 {31.5, -6},
                                 {185, -6}});
    // Spar marks: the centre line from the notch floor to the airfoil's face.
    ASSERT_EQ(cut.spar_marks.size(), 2u);
    // The mark's x is the spar position itself, hence the tighter tolerance; its far end is the
    // unsheeted face, 12 on top and -8 below, not the sheeted one.
    EXPECT_NEAR(cut.spar_marks[0].from.x, 100.0, 1e-9);
    EXPECT_NEAR(cut.spar_marks[0].from.y, 6.5, kTolerance);
    EXPECT_NEAR(cut.spar_marks[0].to.y, 12.0, kTolerance);
    EXPECT_NEAR(cut.spar_marks[1].from.x, 30.0, 1e-9);
    EXPECT_NEAR(cut.spar_marks[1].from.y, -3.0, kTolerance);
    EXPECT_NEAR(cut.spar_marks[1].to.y, -8.0, kTolerance);
}

TEST(Rib, SparPositionsInPercentScaleWithTheChordAndInMillimetresStay) {
    RibFeatures features;
    features.spars = {spar(25.0, true, 6.0, 3.0, RibFace::Top), spar(40.0, false, 6.0, 3.0, RibFace::Bottom)};
    for (const double chord : {100.0, 240.0}) {
        const RibCut cut = build_rib(rib_outline_at_chord(kBoxUpper, kBoxLower, chord), chord, features);
        ASSERT_EQ(cut.spar_marks.size(), 2u);
        // 25 % of 100 and of 240 is 25 and 60, while the millimetre spar stays at 40 at both
        // chords.
        EXPECT_DOUBLE_EQ(cut.spar_marks[0].from.x, chord / 4.0) << chord;
        EXPECT_DOUBLE_EQ(cut.spar_marks[1].from.x, 40.0) << chord;
    }
}

// A plano-convex profile whose upper surface is a circle arc: the sheeted surface must be the
// concentric arc whose radius is smaller by the sheeting, wherever the rib has it.
TEST(Rib, CircleArcSurfaceIsOffsetAlongItsNormal) {
    const double chord = 200.0;
    // These put the arc through (0, 0) and (200, 0): the radius is hypot(100, 150) ≈ 180.28, so
    // the crown lies at -150 + 180.28 ≈ 30.28.
    const double centre_x = 100.0, centre_y = -150.0;
    const double radius = std::hypot(100.0, 150.0);
    // Half the angle the chord subtends at the centre, about 33.7 degrees; at +half_angle the
    // point is (200, 0), so the sweep runs from tail to nose.
    const double half_angle = std::atan2(100.0, 150.0);
    std::vector<Point> upper;
    const int steps = 4000; // the polygon lies within 2e-6 mm of the arc
    for (int i = 0; i <= steps; ++i) {
        const double angle = half_angle - 2.0 * half_angle * i / steps; // trailing edge first
        upper.push_back({centre_x + radius * std::sin(angle), centre_y + radius * std::cos(angle)});
    }
    // The ends are pinned exactly, so rounding in sin and cos cannot leave them a hair away from
    // the ends of the lower surface.
    upper.front() = {chord, 0.0};
    upper.back() = {0.0, 0.0};
    // A flat lower surface on the chord, so the sheeted bottom is the line y = 1.5.
    const std::vector<Point> lower = {{0.0, 0.0}, {chord, 0.0}};

    RibFeatures features;
    features.top_sheeting = {2.0, 0.0, 100.0};
    features.bottom_sheeting = {1.5, 0.0, 100.0};
    features.le_stock_mm = 10.0;
    features.te_stock_mm = 10.0;
    // 25 % of 200 is 50 mm, so the notch spans 47-53 and is 6 mm deep below the sheeted arc.
    features.spars = {spar(25.0, true, 6.0, 6.0, RibFace::Top)};
    const RibCut cut = build_rib(rib_outline_at_chord(upper, lower, chord), chord, features);

    // A curve offset along its normals is the concentric circle, here smaller by the 2 mm of top
    // sheeting.
    const double inner = radius - 2.0;
    const auto inner_arc_y = [&](double x) {
        return centre_y + std::sqrt(inner * inner - std::pow(x - centre_x, 2));
    };
    // The notch floor lies 6 mm below the inner arc at the spar centre: about 21.12 - 6 ≈ 15.12
    // mm.
    const double floor = inner_arc_y(50.0) - 6.0;
    // Every vertex lies on a cut, on the sheeted bottom, on the notch, or on the inner arc.
    for (const Point &p : cut.contour) {
        // A vertex passes if it lies on any one of these loci; the corner list below then checks
        // that each locus is actually reached.
        const bool on_cut = std::fabs(p.x - 10.0) < kTolerance || std::fabs(p.x - 190.0) < kTolerance;
        const bool on_bottom = std::fabs(p.y - 1.5) < kTolerance;
        const bool on_notch = std::fabs(p.x - 47.0) < kTolerance || std::fabs(p.x - 53.0) < kTolerance ||
                              std::fabs(p.y - floor) < kTolerance;
        const bool on_arc = std::fabs(std::hypot(p.x - centre_x, p.y - centre_y) - inner) < kTolerance;
        EXPECT_TRUE(on_cut || on_bottom || on_notch || on_arc) << p.x << ", " << p.y;
    }
    // The corners, where the exact geometry says.
    const auto has_vertex = [&](Point expected) {
        return std::any_of(cut.contour.begin(), cut.contour.end(), [&](const Point &p) {
            return std::fabs(p.x - expected.x) < kTolerance && std::fabs(p.y - expected.y) < kTolerance;
        });
    };
    for (const Point corner : {Point{10.0, 1.5}, Point{190.0, 1.5}, Point{10.0, inner_arc_y(10.0)},
                               Point{190.0, inner_arc_y(190.0)}, Point{47.0, inner_arc_y(47.0)},
                               Point{47.0, floor}, Point{53.0, floor}, Point{53.0, inner_arc_y(53.0)}}) {
        EXPECT_TRUE(has_vertex(corner)) << "corner " << corner.x << ", " << corner.y;
    }
    const auto top = std::max_element(cut.contour.begin(), cut.contour.end(),
                                      [](const Point &a, const Point &b) { return a.y < b.y; });
    // The highest point is the inner arc's crown, 30.28 - 2 ≈ 28.28, so the arc keeps vertices up
    // to its top.
    EXPECT_NEAR(top->y, centre_y + inner, kTolerance);
}

// A published profile with a D-box: within the sheeting the rib's face runs 1.5 mm inside the
// airfoil's, measured square to it; behind the sheeting it is the airfoil's own face.
TEST(Rib, DBoxOnAPublishedProfileRunsTheSheetingInside) {
    const DatFileContent naca = import_dat_file(test::data_path("airfoils/naca2412.dat"));
    const double chord = 180.0;
    RibFeatures features;
    features.top_sheeting = {1.5, 0.0, 30.0};
    features.bottom_sheeting = {1.5, 0.0, 30.0};
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 15.0;
    const RibOutline outline = rib_outline_at_chord(naca.upper, naca.lower, chord);
    const RibCut cut = build_rib(outline, chord, features);

    // The ring is closed here so that the distances also cover the segment from its last point
    // back to its first.
    const std::vector<Point> airfoil = [&] {
        std::vector<Point> closed = outline.ring;
        closed.push_back(closed.front());
        return closed;
    }();
    int inside_sheeting = 0, behind_sheeting = 0;
    for (std::size_t i = 0; i < cut.contour.size(); ++i) {
        const Point &a = cut.contour[i];
        // Wraps to the first vertex, so the contour's closing segment is checked too.
        const Point &b = cut.contour[(i + 1) % cut.contour.size()];
        const Point mid{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
        // Each window stops 0.5 mm short of the stock cuts at 5 and 165 and of the sheeting's end
        // at 30 % of 180 = 54 mm, where a segment may bridge the offset and unoffset faces.
        if (mid.x > 5.5 && mid.x < 53.5) {
            EXPECT_NEAR(distance_to_polyline(mid, airfoil), 1.5, kTolerance) << mid.x << ", " << mid.y;
            ++inside_sheeting;
        } else if (mid.x > 54.5 && mid.x < 164.5) {
            EXPECT_NEAR(distance_to_polyline(mid, airfoil), 0.0, kTolerance) << mid.x << ", " << mid.y;
            ++behind_sheeting;
        }
    }
    // Guards against windows that match no segment, which would let the loop pass without checking
    // anything.
    EXPECT_GT(inside_sheeting, 2);
    EXPECT_GT(behind_sheeting, 2);
    const auto [left, right] = std::minmax_element(cut.contour.begin(), cut.contour.end(),
                                                   [](const Point &p, const Point &q) { return p.x < q.x; });
    // The extreme x of the contour are exactly the stock cuts, 5 and 180 - 15 = 165.
    EXPECT_NEAR(left->x, 5.0, 1e-9);
    EXPECT_NEAR(right->x, 165.0, 1e-9);
}

TEST(Rib, RefusesFeaturesThatCannotBeCutNamingFeatureAndPlace) {
    // A wedge 10 % thick at its square nose, thinning to nothing at the tail (y = +-0.05 (1 - x)).
    const std::vector<Point> wedge_upper = {{1.0, 0.0}, {0.0, 0.05}, {0.0, 0.0}};
    const std::vector<Point> wedge_lower = {{0.0, 0.0}, {0.0, -0.05}, {1.0, 0.0}};
    // Builds default features with one change applied, so each case states only what makes it
    // wrong.
    const auto with = [](auto change) {
        RibFeatures features;
        change(features);
        return features;
    };
    struct Case {
        const char *what;
        bool wedge;
        double chord;
        RibFeatures features;
        const char *message;
    } cases[] = {
        {"negative sheeting", false, 200, with([](RibFeatures &f) { f.top_sheeting.thickness_mm = -1; }),
         "Poszycie gorne: grubosc musi byc liczba nie mniejsza od 0 (podano -1)."},
        {"reversed range", false, 200, with([](RibFeatures &f) {
             // The range runs backwards, from 40 down to 30 %.
             f.bottom_sheeting = {1, 40, 30};
         }),
         "Poszycie dolne: zakres od 40 do 30 % jest bledny"},
        {"range past the tail", false, 200, with([](RibFeatures &f) {
             // 120 % lies beyond the tail.
             f.top_sheeting = {1, 0, 120};
         }),
         "Poszycie gorne: zakres od 0 do 120 %"},
        {"negative stock", false, 200, with([](RibFeatures &f) { f.te_stock_mm = -2.5; }),
         "Listwa splywu: wymiar musi byc liczba nie mniejsza od 0 mm (podano -2.5)."},
        {"stock not a number", false, 200,
         with([](RibFeatures &f) { f.le_stock_mm = std::numeric_limits<double>::quiet_NaN(); }),
         "Listwa natarcia: wymiar"},
        {"spar without width", false, 200,
         with([](RibFeatures &f) { f.spars = {spar(50, false, 0, 3, RibFace::Top)}; }),
         "Dzwigar 1: szerokosc musi byc wieksza od 0 mm (podano 0)."},
        {"spar without depth", false, 200, with([](RibFeatures &f) {
             f.spars = {spar(50, false, 3, 3, RibFace::Top), spar(60, false, 3, -1, RibFace::Top)};
         }),
         "Dzwigar 2: glebokosc musi byc wieksza od 0 mm (podano -1)."},
        {"spar before the nose", false, 200,
         with([](RibFeatures &f) { f.spars = {spar(-5, false, 3, 3, RibFace::Top)}; }),
         "Dzwigar 1: polozenie musi byc liczba nie mniejsza od 0 (podano -5)."},
        {"stocks meet", false, 20, with([](RibFeatures &f) {
             // At chord 20 the stocks, 5 + 15, meet and leave no rib between them.
             f.le_stock_mm = 5;
             f.te_stock_mm = 15;
         }),
         "Listwa natarcia (5 mm) i listwa splywu (15 mm) nie zostawiaja zebra przy cieciwie 20.00 mm."},
        {"spar past the tail", false, 200,
         with([](RibFeatures &f) { f.spars = {spar(105, true, 6, 3, RibFace::Bottom)}; }),
         "Dzwigar 1 (dolny, 105 %): wyciecie od 207.00 do 213.00 mm lezy poza zebrem (od 0.00 do 200.00 mm)"},
        {"spar in the trailing-edge stock", false, 200, with([](RibFeatures &f) {
             // A spar at 184 mm spans 181-187, past the tail cut at 200 - 15 = 185.
             f.te_stock_mm = 15;
             f.spars = {spar(184, false, 6, 3, RibFace::Top)};
         }),
         "Dzwigar 1 (gorny, 184 mm): wyciecie od 181.00 do 187.00 mm lezy poza zebrem (od 0.00 do 185.00 "
         "mm)"},
        {"sheeting thicker than the box", false, 200, with([](RibFeatures &f) {
             // The box is 12 + 8 = 20 mm thick at 200 mm, so 11 + 9 mm of sheeting leaves nothing
             // between the stock cuts.
             f.top_sheeting.thickness_mm = 11;
             f.bottom_sheeting.thickness_mm = 9;
             f.le_stock_mm = 5;
             f.te_stock_mm = 5;
         }),
         "Poszycie gorne i dolne sa grubsze niz profil od 5.00 do 195.00 mm cieciwy przy cieciwie 200.00 "
         "mm."},
        // 1 + 1 mm of sheeting square to the faces needs 2.0025 mm of the wedge: 179.975 mm from the nose.
        {"sheeting runs out before the tail", true, 200, with([](RibFeatures &f) {
             f.top_sheeting.thickness_mm = 1;
             f.bottom_sheeting = {1, 0, 100};
             f.le_stock_mm = 5;
         }),
         "Poszycie gorne i dolne sa grubsze niz profil od 179.97 do 200.00 mm cieciwy"},
        // Without a leading-edge stock the sheeting on both faces also covers the square nose.
        {"sheeting over a square nose", true, 200, with([](RibFeatures &f) {
             f.top_sheeting = {1, 0, 50};
             f.bottom_sheeting = {1, 0, 50};
         }),
         "Poszycie gorne i dolne sa grubsze niz profil od 0.00 do 1.00 mm cieciwy"},
        {"one face too thick in its range", true, 200, with([](RibFeatures &f) {
             // The wedge's lower half is 10 (1 - x/200) mm thick, only 2 mm at 160 mm, so 3 mm of
             // sheeting over 80-95 % (160-190 mm) does not fit.
             f.bottom_sheeting = {3, 80, 95};
             f.te_stock_mm = 5;
         }),
         "Poszycie dolne jest grubsze niz profil od"},
        {"notch deeper than the rib", false, 200, with([](RibFeatures &f) {
             // Bottom sheeting of 2 leaves 20 - 2 = 18 mm of rib at 100 mm, so an 18 mm notch
             // reaches right through.
             f.bottom_sheeting.thickness_mm = 2;
             f.spars = {spar(50, true, 6, 18, RibFace::Top)};
         }),
         "Dzwigar 1 (gorny, 50 %) przy 100.00 mm: glebokosc 18.00 mm nie miesci sie w zebrze o wysokosci "
         "18.00 mm przy cieciwie 200.00 mm."},
        {"notches from both faces meet", false, 200, with([](RibFeatures &f) {
             // The top notch over 97-103 reaches down to 12 - 12 = 0, and the bottom one over
             // 99-105 reaches up to -8 + 9 = 1; they overlap over 99-103, whose middle, 101, is
             // the reported place.
             f.spars = {spar(100, false, 6, 12, RibFace::Top), spar(102, false, 6, 9, RibFace::Bottom)};
         }),
         "Zebro rozpada sie na 2 czesci przy 101.00 mm cieciwy przy cieciwie 200.00 mm (Dzwigar 1 (gorny, "
         "100 mm), Dzwigar 2 (dolny, 102 mm))."},
        // Measured at its centre the notch fits (4 of 5 mm); from 170 mm on, its floor lies below the
        // thinning wedge, so the tail behind the notch comes loose.
        {"wide notch cuts off the tail", true, 200,
         with([](RibFeatures &f) { f.spars = {spar(150, false, 60, 4, RibFace::Top)}; }),
         "Zebro rozpada sie na 2 czesci przy 175.00 mm cieciwy przy cieciwie 200.00 mm (Dzwigar 1 (gorny, "
         "150 mm))."},
    };
    for (const Case &c : cases) {
        // The message is matched as a substring, so a case may give only the part that names the
        // feature and the place.
        const std::string message = c.wedge ? rib_error(wedge_upper, wedge_lower, c.chord, c.features)
                                            : rib_error(kBoxUpper, kBoxLower, c.chord, c.features);
        EXPECT_THAT(message, HasSubstr(c.message)) << c.what;
    }
}

TEST(Rib, OutlineSurfacesFollowTheOutlineRule) {
    // Stored order (upper from the tail, shared nose), upper reversed, open nose, open both ends.
    const Point tail{1, 0}, nose{0, 0}, top{0.5, 0.1}, bottom{0.5, -0.1}, nose_low{0, -0.01};
    struct Case {
        const char *rule;
        std::vector<Point> upper, lower;
        std::vector<Point> top_chain, bottom_chain;
    } cases[] = {
        {"upper ends where lower starts",
         {tail, top, nose},
         {nose, bottom, tail},
         {tail, top, nose},
         {nose, bottom, tail}},
        {"upper starts where lower ends",
         {tail, top, nose},
         {nose_low, bottom, tail},
         {tail, top, nose},
         {nose_low, bottom, tail}},
        {"both start at the nose",
         {nose, top, tail},
         {nose, bottom, tail},
         {tail, top, nose},
         {nose, bottom, tail}},
        {"no ends meet",
         {tail, top, nose},
         {nose_low, bottom, {1, -0.01}},
         {tail, top, nose},
         {nose_low, bottom, {1, -0.01}}},
    };
    for (const Case &c : cases) {
        // At chord 100, whatever order the surfaces come in, the top chain must run from tail to
        // nose and the bottom chain from nose to tail.
        const RibOutline outline = rib_outline_at_chord(c.upper, c.lower, 100.0);
        const auto scaled = [](std::vector<Point> points) {
            for (Point &p : points) {
                p = {p.x * 100.0, p.y * 100.0};
            }
            return points;
        };
        const auto same = [](const std::vector<Point> &a, const std::vector<Point> &b) {
            return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](Point p, Point q) {
                       // The 1e-9 tolerance absorbs rounding from scaling to chord 100.
                       return _points_almost_equal(p, q, 1e-9);
                   });
        };
        EXPECT_TRUE(same(outline.top(), scaled(c.top_chain))) << c.rule;
        EXPECT_TRUE(same(outline.bottom(), scaled(c.bottom_chain))) << c.rule;
    }
}

TEST(Rib, InsertedPointsJoinTheSurfacesTheyLieOn) {
    const RibOutline outline =
        rib_outline_at_chord({{1, 0}, {0.5, 0.1}, {0, 0}}, {{0, 0}, {0.5, -0.1}, {1, 0}}, 10.0);
    // One midpoint on every join: the ring runs tail, mid, top, mid, nose, mid, bottom, mid, tail.
    const RibOutline refined = insert_outline_points(outline, [&](std::size_t i) {
        const Point &a = outline.ring[i];
        const Point &b = outline.ring[i + 1];
        return std::vector<Point>{{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}};
    });
    ASSERT_EQ(refined.ring.size(), 9u);
    // Both chains hold 5 points and share the nose at x = 0; the bottom one ends at the tail,
    // which is 10 at this chord.
    EXPECT_EQ(refined.top().size(), 5u);
    EXPECT_DOUBLE_EQ(refined.top().back().x, 0.0);
    EXPECT_EQ(refined.bottom().size(), 5u);
    EXPECT_DOUBLE_EQ(refined.bottom().front().x, 0.0);
    EXPECT_DOUBLE_EQ(refined.bottom().back().x, 10.0);
}

TEST(Rib, FeaturesAreOnlyWhenChosen) {
    RibFeatures features;
    EXPECT_FALSE(has_rib_features(features));
    features.top_sheeting.from_percent = 20.0; // a range without a thickness is no sheeting
    EXPECT_FALSE(has_rib_features(features));
    // Each choice is applied alone to fresh defaults and must count as a feature by itself.
    for (auto choose : std::initializer_list<void (*)(RibFeatures &)>{
             [](RibFeatures &f) { f.bottom_sheeting.thickness_mm = 0.5; },
             [](RibFeatures &f) { f.spars.push_back(spar(25, true, 6, 6, RibFace::Top)); },
             [](RibFeatures &f) { f.le_stock_mm = 3; }, [](RibFeatures &f) { f.te_stock_mm = 3; }}) {
        RibFeatures chosen;
        choose(chosen);
        EXPECT_TRUE(has_rib_features(chosen));
    }
}
