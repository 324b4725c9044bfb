/*
 * Checks nest_parts and place_outline on airfoil outlines, which are built from the four-digit
 * formula or read from coordinate files and scaled to a chord in mm. Every nesting goes through
 * expect_sound_nesting. It rebuilds each placed outline with place_outline and checks the result
 * with a small geometry kit of its own: box_of, cross, segments_cross, inside and
 * outline_distance, which uses only _distance_point_to_segment from the library. Other tests pin
 * sheet counts on known series, an exact fit at the sheet limit, the excess reported for oversized
 * parts, the refusal of bad options and the rule by which a part is turned.
 */
#include "geometry/nesting.h"

#include "dat_io.h"
#include "geometry/segment.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <sstream>

using namespace velmora;

namespace {

// A NACA four-digit section at a chord in mm, `points` per surface, trailing edge first and
// back again (the outline of a stored profile, the trailing edge point not repeated).
std::vector<Point> naca_outline(double camber, double camber_position, double thickness, double chord,
                                int points = 40) {
    // Both surfaces are sampled at the same x stations, so upper[i] and lower[i] differ only by
    // twice the half thickness.
    std::vector<Point> upper, lower;
    for (int i = 0; i < points; ++i) {
        // Cosine spacing crowds the stations at both edges; with points = 3, x is 0, 0.5 and 1.
        // points must be at least 2, or the division is by zero.
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * i / (points - 1)));
        // The polynomial's coefficients sum to zero, so t is 0 at x = 1 as well as at x = 0: the
        // outline meets itself at the trailing edge.
        const double t = 5.0 * thickness *
                         (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x -
                          0.1036 * x * x * x * x);
        double yc = 0.0;
        // With no camber the mean line stays at 0, and camber_position is never divided by.
        if (camber > 0.0) {
            const double p = camber_position;
            // Two parabolas that meet at x = p with the value camber. For camber 0.04 and p 0.4, x
            // = 0.4 gives 0.04 / 0.16 * (0.32 - 0.16) = 0.04.
            yc = x < p ? camber / (p * p) * (2 * p * x - x * x)
                       : camber / ((1 - p) * (1 - p)) * ((1 - 2 * p) + 2 * p * x - x * x);
        }
        upper.push_back({x * chord, (yc + t) * chord});
        lower.push_back({x * chord, (yc - t) * chord});
    }
    // Reversed, the upper surface runs from the trailing edge (x = 1) to the leading edge (x = 0).
    std::vector<Point> outline(upper.rbegin(), upper.rend());
    // Both ends of the lower surface are dropped. Its first point is the leading edge that ends
    // the upper run, and its last is the trailing edge that starts it, since t = 0 there. With 40
    // points the outline has 40 + 38 = 78 points.
    outline.insert(outline.end(), lower.begin() + 1, lower.end() - 1);
    return outline;
}

// Joins the file's two surfaces with _build_outline and scales both axes by the chord, keeping the
// profile's proportions.
std::vector<Point> scaled_dat_outline(const std::string &file, double chord) {
    const DatFileContent dat = import_dat_file(test::data_path("airfoils/" + file));
    std::vector<Point> outline = _build_outline(dat.upper, dat.lower);
    for (Point &p : outline) {
        p = {p.x * chord, p.y * chord};
    }
    return outline;
}

struct Box {
    double min_x, max_x, min_y, max_y;
};

// Needs a non-empty outline, since it starts from outline[0].
Box box_of(const std::vector<Point> &outline) {
    Box b{outline[0].x, outline[0].x, outline[0].y, outline[0].y};
    for (const Point &p : outline) {
        b = {std::min(b.min_x, p.x), std::max(b.max_x, p.x), std::min(b.min_y, p.y), std::max(b.max_y, p.y)};
    }
    return b;
}

// Positive when b lies to the left of the line from o through a, negative to the right, 0 when the
// three are collinear.
double cross(const Point &o, const Point &a, const Point &b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool segments_cross(const Point &a, const Point &b, const Point &c, const Point &d) {
    const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    // Only a proper crossing counts. A cross product of 0 falls on the non-positive side, so an
    // endpoint lying on the other segment is not always reported. outline_distance still finds
    // that contact as a point-to-segment distance of 0.
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Even-odd test with a ray from p towards +x. Each edge that straddles p.y and crosses the ray
// right of p flips the result. The straddle condition keeps b.y - a.y from being 0 in the
// division.
bool inside(const std::vector<Point> &polygon, const Point &p) {
    bool in = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point &a = polygon[i], &b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            in = !in;
        }
    }
    return in;
}

// The true distance between two closed outlines: 0 when they cross or one holds the other.
double outline_distance(const std::vector<Point> &a, const std::vector<Point> &b) {
    // One vertex of each outline is enough here. If no edges cross, an outline with one vertex
    // inside the other lies wholly inside it; edges that do cross are caught in the loop below.
    if (inside(a, b[0]) || inside(b, a[0])) {
        return 0.0;
    }
    double distance = std::numeric_limits<double>::infinity();
    // The modulo pairs the last point with the first, so the closing edge of each outline is
    // included.
    for (std::size_t i = 0; i < a.size(); ++i) {
        const Point &a1 = a[i], &a2 = a[(i + 1) % a.size()];
        for (std::size_t j = 0; j < b.size(); ++j) {
            const Point &b1 = b[j], &b2 = b[(j + 1) % b.size()];
            if (segments_cross(a1, a2, b1, b2)) {
                return 0.0;
            }
            // Two segments that do not cross are closest at an endpoint of one of them. Over all
            // pairs, every vertex of a is measured against every edge of b and the other way
            // round.
            distance = std::min({distance, _distance_point_to_segment(a1.x, a1.y, b1.x, b1.y, b2.x, b2.y),
                                 _distance_point_to_segment(b1.x, b1.y, a1.x, a1.y, a2.x, a2.y)});
        }
    }
    return distance;
}

// Every property a nesting must have: each part once, on a sheet that exists, no sheet empty,
// the shape only moved or turned, inside the sheet by the gap, and at least the gap from every
// other part on its sheet, measured between the real outlines.
void expect_sound_nesting(const std::vector<std::vector<Point>> &parts, const NestingOptions &options,
                          const NestingResult &result, const std::string &context) {
    // Absorbs rounding in the placement arithmetic.
    constexpr double kTolerance = 1e-6;
    // ASSERT rather than EXPECT, because placements are indexed by part below.
    ASSERT_EQ(result.placements.size(), parts.size()) << context;
    // Sized by sheet_count, so a sheet that no placement names keeps an empty list and fails the
    // check further down.
    std::vector<std::vector<std::size_t>> by_sheet(result.sheet_count);
    std::vector<std::vector<Point>> placed;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const Placement &at = result.placements[i];
        // Stops here, because at.sheet indexes by_sheet.
        ASSERT_LT(at.sheet, result.sheet_count) << context;
        if (!options.allow_rotation) {
            EXPECT_FALSE(at.rotated) << context;
        }
        by_sheet[at.sheet].push_back(i);
        placed.push_back(place_outline(parts[i], at));
        // Offsets from point 0 must be kept, or all negated when the part is turned. The placement
        // is thus a shift or a half turn, never a mirror or a stretch. An offset of (30, 0)
        // becomes (-30, 0) when rotated.
        const double sign = at.rotated ? -1.0 : 1.0;
        for (std::size_t k = 0; k < parts[i].size(); ++k) {
            EXPECT_NEAR(placed[i][k].x - placed[i][0].x, sign * (parts[i][k].x - parts[i][0].x), 1e-9);
            EXPECT_NEAR(placed[i][k].y - placed[i][0].y, sign * (parts[i][k].y - parts[i][0].y), 1e-9);
        }
        // x runs along the sheet's length and y across its width. The box must lie in [gap, length
        // - gap] by [gap, width - gap].
        const Box b = box_of(placed[i]);
        EXPECT_GE(b.min_x, options.gap_mm - kTolerance) << context << " part " << i;
        EXPECT_GE(b.min_y, options.gap_mm - kTolerance) << context << " part " << i;
        EXPECT_LE(b.max_x, options.sheet_length_mm - options.gap_mm + kTolerance) << context << " part " << i;
        EXPECT_LE(b.max_y, options.sheet_width_mm - options.gap_mm + kTolerance) << context << " part " << i;
    }
    for (std::size_t s = 0; s < by_sheet.size(); ++s) {
        EXPECT_FALSE(by_sheet[s].empty()) << context << " sheet " << s;
        for (std::size_t m = 0; m < by_sheet[s].size(); ++m) {
            for (std::size_t n = m + 1; n < by_sheet[s].size(); ++n) {
                const auto &a = placed[by_sheet[s][m]], &b = placed[by_sheet[s][n]];
                const Box ba = box_of(a), bb = box_of(b);
                // The largest of the four axis separations. It is positive only when the boxes are
                // apart along some axis, and the outlines, lying in their boxes, are at least that
                // far apart.
                const double box_gap = std::max(
                    {bb.min_x - ba.max_x, ba.min_x - bb.max_x, bb.min_y - ba.max_y, ba.min_y - bb.max_y});
                if (box_gap >= options.gap_mm) {
                    continue; // the boxes alone keep them apart
                }
                // The exact outline distance is needed only for pairs whose boxes come within the
                // gap.
                EXPECT_GE(outline_distance(a, b), options.gap_mm - kTolerance)
                    << context << ": parts " << by_sheet[s][m] << " and " << by_sheet[s][n] << " on sheet "
                    << s;
            }
        }
    }
}

} // namespace

TEST(Nesting, RandomSeriesNeverBringTwoPartsCloserThanTheGap) {
    // A fixed seed makes the 60 trials the same on every run. The context string reports each
    // trial's sheet, gap and part count.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int trial = 0; trial < 60; ++trial) {
        NestingOptions options;
        options.sheet_width_mm = 60.0 + 340.0 * unit(random);
        options.sheet_length_mm = 300.0 + 700.0 * unit(random);
        options.gap_mm = 0.3 + 5.0 * unit(random);
        // Every third trial forbids turning parts.
        options.allow_rotation = trial % 3 != 0;
        // unit gives values below 1, so count runs from 1 to 30.
        const int count = 1 + static_cast<int>(30 * unit(random));
        std::vector<std::vector<Point>> parts;
        for (int i = 0; i < count; ++i) {
            // The chord never exceeds the sheet length less both gaps.
            const double chord =
                30.0 + (options.sheet_length_mm - 2.0 * options.gap_mm - 30.0) * unit(random);
            const double thickness = 0.06 + 0.14 * unit(random);
            // Keep the part within the sheet's width so that every trial nests.
            const double scale =
                std::min(1.0, (options.sheet_width_mm - 2.0 * options.gap_mm) / (chord * (thickness + 0.09)));
            // Camber 0 to 0.09 at 20 to 60 % of the chord, and 8 to 47 points per surface.
            parts.push_back(naca_outline(0.09 * unit(random), 0.2 + 0.4 * unit(random), thickness,
                                         chord * scale, 8 + static_cast<int>(40 * unit(random))));
        }
        const NestingResult result = nest_parts(parts, options);
        std::ostringstream context;
        context << "trial " << trial << " (" << options.sheet_width_mm << " x " << options.sheet_length_mm
                << ", gap " << options.gap_mm << ", " << count << " parts)";
        expect_sound_nesting(parts, options, result, context.str());
    }
}

TEST(Nesting, PublishedProfilesOfATaperedPanelKeepTheirDistance) {
    // Real coordinate files, among them a flat-bottomed, a strongly cambered and a reflexed one.
    for (const std::string file :
         {"clarky_noheader.dat", "s1223.dat", "e387.dat", "naca4412.dat", "wsa828.dat"}) {
        std::vector<std::vector<Point>> parts;
        for (int i = 0; i < 24; ++i) {
            // Chords taper from 220 mm down to 128 mm.
            parts.push_back(scaled_dat_outline(file, 220.0 - 4.0 * i));
        }
        // Fields in order: sheet width 100 mm, sheet length 1000 mm, gap 3 mm, turning allowed.
        const NestingOptions options{100.0, 1000.0, 3.0, true};
        expect_sound_nesting(parts, options, nest_parts(parts, options), file);
    }
}

TEST(Nesting, RealOutlinesPackTighterThanTheirBoundingBoxes) {
    // 40 Clark Y ribs of 200 mm, 23.4 mm thick: as bounding boxes, three rows of four on a
    // 100 x 1000 mm sheet, 12 a sheet and 4 sheets. On their outlines a rib's leading edge
    // slides over the thin tail of its neighbour, and 40 ribs take 3 sheets.
    const std::vector<std::vector<Point>> parts(40, scaled_dat_outline("clarky_noheader.dat", 200.0));
    const NestingOptions options{100.0, 1000.0, 3.0, false};
    const NestingResult result = nest_parts(parts, options);
    expect_sound_nesting(parts, options, result, "upright");
    // Three sheets is only reachable if the outlines, not their boxes, are nested.
    EXPECT_EQ(result.sheet_count, 3u);
}

TEST(Nesting, TurningRibsOverLetsTheirHumpsPassEachOther) {
    // Six flat-bottomed ribs of 200 mm on 80 x 220 mm sheets: upright, two stack on a sheet; a
    // rib turned over lies with its hump beside the hump of the rib below, and three fit.
    const std::vector<std::vector<Point>> parts(6, scaled_dat_outline("clarky_noheader.dat", 200.0));
    NestingOptions options{80.0, 220.0, 3.0, false};
    // Turning forbidden.
    EXPECT_EQ(nest_parts(parts, options).sheet_count, 3u);
    options.allow_rotation = true;
    const NestingResult turned = nest_parts(parts, options);
    expect_sound_nesting(parts, options, turned, "turned");
    EXPECT_EQ(turned.sheet_count, 2u);
    EXPECT_TRUE(std::any_of(turned.placements.begin(), turned.placements.end(),
                            [](const Placement &p) { return p.rotated; }));
}

TEST(Nesting, APartExactlyAsLargeAsTheSheetLessItsGapsFits) {
    // A rectangle 94 x 44 on a 100 x 50 sheet with 3 mm gaps: inclusive bounds, one sheet, at
    // the corner (3, 3).
    const std::vector<std::vector<Point>> parts = {{{0, 0}, {94, 0}, {94, 44}, {0, 44}}};
    // Width 50 and length 100: the part's 94 mm extent runs along the length and 44 mm across the
    // width, exactly 6 mm less than each side.
    const NestingResult result = nest_parts(parts, {50.0, 100.0, 3.0, true});
    ASSERT_EQ(result.sheet_count, 1u);
    EXPECT_DOUBLE_EQ(result.placements[0].corner.x, 3.0);
    EXPECT_DOUBLE_EQ(result.placements[0].corner.y, 3.0);
}

TEST(Nesting, PartsThatDoNotFitSayByHowMuch) {
    const std::vector<Point> ok = {{0, 0}, {100, 0}, {100, 10}, {0, 10}};
    const std::vector<Point> long_and_tall = {{0, 0}, {250, 0}, {250, 60}, {0, 60}};
    try {
        // The first part fits, so the error names index 1. The second part exceeds the sheet in
        // both directions, and a half turn would not change its extents.
        nest_parts({ok, long_and_tall}, {50.0, 200.0, 3.0, true});
        FAIL() << "no error";
    } catch (const PartTooLargeError &error) {
        EXPECT_EQ(error.part_index, 1u);
        EXPECT_DOUBLE_EQ(error.excess_length_mm, 56.0); // 250 + 2 x 3 - 200
        EXPECT_DOUBLE_EQ(error.excess_width_mm, 16.0);  // 60 + 2 x 3 - 50
    }
}

TEST(Nesting, OptionsThatMakeNoSheetAreRefused) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<Point>> parts = {{{0, 0}, {10, 0}, {10, 1}}};
    // Each case breaks one option: a zero, negative or NaN sheet side, a side above the cap, a
    // zero or NaN gap, and a gap that leaves no usable width on a 100 mm sheet.
    const struct {
        NestingOptions options;
        const char *message;
    } cases[] = {
        {{0.0, 1000.0, 3.0, true}, "Szerokosc i dlugosc arkusza musza byc wieksze od 0."},
        {{100.0, -5.0, 3.0, true}, "Szerokosc i dlugosc arkusza musza byc wieksze od 0."},
        {{kNaN, 1000.0, 3.0, true}, "Szerokosc i dlugosc arkusza musza byc wieksze od 0."},
        {{100.0, 20000.0, 3.0, true}, "Arkusz moze miec najwyzej 10000 mm szerokosci i dlugosci."},
        {{100.0, 1000.0, 0.0, true}, "Odstep musi byc wiekszy od 0."},
        {{100.0, 1000.0, kNaN, true}, "Odstep musi byc wiekszy od 0."},
        {{100.0, 1000.0, 50.0, true}, "Odstep 50 mm od obu krawedzi nie zostawia miejsca na arkuszu."},
    };
    // Each case is caught as the base NestingError, and its message must match exactly.
    for (const auto &c : cases) {
        try {
            nest_parts(parts, c.options);
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const NestingError &error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
}

TEST(Nesting, TurnedPartsAreTurnedAboutTheirBoundingBox) {
    const std::vector<Point> outline = {{10, 5}, {40, 5}, {10, 15}};
    // Sheet 0, turned, corner (3, 4). The outline's box is x 10 to 40 and y 5 to 15, so (10, 5)
    // goes to (40 - 10, 15 - 5) + (3, 4) = (33, 14).
    const std::vector<Point> placed = place_outline(outline, {0, true, {3, 4}});
    ASSERT_EQ(placed.size(), 3u);
    // (max_x - x, max_y - y) + corner
    EXPECT_DOUBLE_EQ(placed[0].x, 33.0);
    EXPECT_DOUBLE_EQ(placed[0].y, 14.0);
    EXPECT_DOUBLE_EQ(placed[1].x, 3.0);
    EXPECT_DOUBLE_EQ(placed[1].y, 14.0);
    EXPECT_DOUBLE_EQ(placed[2].x, 33.0);
    EXPECT_DOUBLE_EQ(placed[2].y, 4.0);
}
