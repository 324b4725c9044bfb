/*
 * Checks the airfoil analysis. _analyze_profile takes an upper and a lower surface and reports
 * maximum thickness and maximum camber, each as a percent of the chord, with the chord position
 * where each occurs. format_analysis_line turns that result into one text line. Two helpers are
 * also tested on their own: _prepare_surface, which sorts a surface and merges points closer than
 * 1e-9 in x, and _interpolate_y, which reads a height at any x.
 */
#include "geometry/analysis.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace velmora;

namespace {

using Points = std::vector<Point>;

// Coordinates are compared exactly, not within a tolerance, so the helpers must produce
// bit-identical values. The size check is fatal, which stops the loop from indexing past a shorter
// result.
void expect_points_eq(const Points &actual, const Points &expected, const std::string &label) {
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << label << " point " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << label << " point " << i;
    }
}

} // namespace

// In the cambered row, thickness is 0.15 - 0.05 = 0.1 and camber, the mean of the two surfaces, is
// (0.15 + 0.05) / 2 = 0.1, so both read 10% at 50%. In the chord-2 row, thickness 0.8 and camber
// 0.1 are divided by the chord, giving 40% and 5%, and x = 11 lies (11 - 10) / 2 = 50% along it.
TEST(AnalyzeProfile, MetricsLineForTypicalAndAwkwardProfiles) {
    struct Case {
        const char *label;
        Points upper;
        Points lower;
        const char *line;
    } cases[] = {
        {"symmetric: zero camber everywhere, the first station keeps it",
         {{1, 0}, {0.5, 0.1}, {0, 0}},
         {{0, 0}, {0.5, -0.1}, {1, 0}},
         "Grubosc max: 20.000% przy 50.000% cieciwy | Ugiecie max: 0.000% przy 0.000% cieciwy"},
        {"cambered",
         {{1, 0}, {0.5, 0.15}, {0, 0}},
         {{0, 0}, {0.5, 0.05}, {1, 0}},
         "Grubosc max: 10.000% przy 50.000% cieciwy | Ugiecie max: 10.000% przy 50.000% cieciwy"},
        {"flat top: of equal maxima the one nearest the smallest x wins",
         {{1, 0}, {0.6, 0.1}, {0.4, 0.1}, {0, 0}},
         {{0, 0}, {1, 0}},
         "Grubosc max: 10.000% przy 40.000% cieciwy | Ugiecie max: 5.000% przy 40.000% cieciwy"},
        {"camber below the chord is reported without its sign",
         {{1, 0}, {0.5, 0}, {0, 0}},
         {{0, 0}, {0.3, -0.1}, {1, 0}},
         "Grubosc max: 10.000% przy 30.000% cieciwy | Ugiecie max: 5.000% przy 30.000% cieciwy"},
        {"chord 2 from x = 10: positions measured from the smallest x",
         {{12, 0}, {11, 0.5}, {10, 0}},
         {{10, 0}, {11, -0.3}, {12, 0}},
         "Grubosc max: 40.000% przy 50.000% cieciwy | Ugiecie max: 5.000% przy 50.000% cieciwy"},
        {"surfaces in any order, the lower one given from the tail",
         {{0, 0}, {0.5, 0.1}, {1, 0}},
         {{1, 0}, {0.5, -0.1}, {0, 0}},
         "Grubosc max: 20.000% przy 50.000% cieciwy | Ugiecie max: 0.000% przy 0.000% cieciwy"},
        {"upper surface of one point",
         {{0.5, 0.1}},
         {{0, 0}, {1, 0}},
         "Grubosc max: 0.000% przy 0.000% cieciwy | Ugiecie max: 0.000% przy 0.000% cieciwy"},
        {"empty lower surface",
         {{1, 0}, {0.5, 0.1}, {0, 0}},
         {},
         "Grubosc max: 0.000% przy 0.000% cieciwy | Ugiecie max: 0.000% przy 0.000% cieciwy"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(format_analysis_line(_analyze_profile(c.upper, c.lower)), c.line) << c.label;
    }
}

TEST(AnalyzeProfile, SurfaceShorterThanTheProfileCountsAsFlatBeyondItsEnds) {
    // The lower surface stops at (0.5, -0.1) and is held there up to the tail: the thickness
    // reaches 0.2 at x = 0.5 and keeps it, and the first station of that plateau wins.
    const ProfileAnalysis analysis = _analyze_profile({{1, 0.1}, {0, 0.1}}, {{0, 0}, {0.5, -0.1}});
    EXPECT_DOUBLE_EQ(analysis.max_thickness_pct, 20.0);
    EXPECT_DOUBLE_EQ(analysis.max_thickness_x_pct, 50.0);
    // Camber peaks at the nose: there the upper 0.1 and lower 0 average to 0.05, and the mean
    // falls to 0 by x = 0.5.
    EXPECT_DOUBLE_EQ(analysis.max_camber_pct, 5.0);
    EXPECT_DOUBLE_EQ(analysis.max_camber_x_pct, 0.0);
}

TEST(FormatAnalysisLine, RoundsEachValueToThreeDecimals) {
    // The four values fill thickness, its position, camber and its position, in that order. The
    // tie 0.0625 prints as 0.062, and -0.0004 keeps its minus sign as -0.000.
    EXPECT_EQ(format_analysis_line({12.3456, 0.0625, -0.0004, 100.0}),
              "Grubosc max: 12.346% przy 0.062% cieciwy | Ugiecie max: -0.000% przy 100.000% cieciwy");
}

// In the chain row, 6e-10 joins the group started at 0. 1.2e-9 is measured from that group's first
// x, not from 6e-10, so it starts a new point. Merged heights are averaged: (0 + 1) / 2 = 0.5. The
// 1e-9 row shows the gap must be strictly smaller than the tolerance for points to merge.
TEST(PrepareSurface, SortsAndMergesPointsCloserThanTheToleranceToTheGroupsFirstX) {
    struct Case {
        const char *label;
        Points input;
        Points prepared;
    } cases[] = {
        {"two front points merge at the first point's x",
         {{0, 0.01}, {1e-10, -0.01}, {0.5, 0.1}, {1, 0}},
         {{0, 0}, {0.5, 0.1}, {1, 0}}},
        {"a chain of close points does not drift into one group",
         {{0, 0}, {6e-10, 1}, {1.2e-9, 2}},
         {{0, 0.5}, {1.2e-9, 2}}},
        {"exactly 1e-9 apart stays apart", {{0, 0}, {1e-9, 1}}, {{0, 0}, {1e-9, 1}}},
        {"unsorted input comes out sorted, equal x merged",
         {{1, 0}, {0.5, 0.3}, {0, 0}, {0.5, 0.1}},
         {{0, 0}, {0.5, 0.2}, {1, 0}}},
        {"empty", {}, {}},
    };
    for (const auto &c : cases) {
        expect_points_eq(_prepare_surface(c.input), c.prepared, c.label);
    }
}

// Below the first point the height is held at 0, and past the last it is held at 7. x = 0.25 reads
// 0.5, halfway along the segment from 0 to 1.
TEST(InterpolateY, LinearInsideHeldFlatOutsideLeftmostSegmentAtAStation) {
    // Two points share x = 0.5; a station exactly there takes the segment that ends at the first
    // of them. Two points only 1e-13 apart form a segment too short to interpolate on.
    const Points surface{{0, 0}, {0.5, 1}, {0.5, 3}, {0.7, 3}, {0.7 + 1e-13, 7}, {1, 7}};
    struct Case {
        double x;
        double y;
    } cases[] = {
        {-1.0, 0.0}, {0.0, 0.0},         {0.25, 0.5}, {0.5, 1.0},
        {0.6, 3.0},  {0.7 + 5e-14, 3.0}, {1.0, 7.0},  {2.0, 7.0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(_interpolate_y(surface, c.x), c.y) << "x = " << c.x;
    }
    // An empty surface reads as 0, and a single point gives its own height at any x.
    EXPECT_EQ(_interpolate_y({}, 0.5), 0.0);
    EXPECT_EQ(_interpolate_y({{0.3, 0.2}}, 0.9), 0.2);
}
