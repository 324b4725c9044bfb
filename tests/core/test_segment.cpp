/*
 * Checks the point-to-segment distance. Inside the segment's span it is the perpendicular
 * distance, and beyond either end it is the distance to that end. Ends closer than 1e-12 are
 * treated as one point.
 */
#include "geometry/segment.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace velmora;

struct SegmentCase {
    const char *what;
    double px, py, x1, y1, x2, y2;
    double expected;
};

TEST(DistancePointToSegment, ProjectsInsideAndClampsToTheNearerEnd) {
    const SegmentCase cases[] = {
        {"foot of the perpendicular inside", 5, 4, 0, 0, 10, 0, 4.0},
        {"on the segment", 3, 0, 0, 0, 10, 0, 0.0},
        {"beyond the start: distance to the start", -3, 4, 0, 0, 10, 0, 5.0},
        {"beyond the end: distance to the end", 13, -4, 0, 0, 10, 0, 5.0},
        {"slanted segment", 0, 2, 0, 0, 2, 2, std::sqrt(2.0)},
        {"reversed ends give the same distance", 0, 2, 2, 2, 0, 0, std::sqrt(2.0)},
        {"ends closer than 1e-12 count as a point", 3, 4, 0, 0, 1e-13, -1e-13, 5.0},
        {"a very short but real segment is still a segment", 0.5e-9, 1, 0, 0, 1e-9, 0, 1.0},
    };
    // For example, point (-3, 4) against (0, 0)-(10, 0) projects before the start, so the distance
    // is to (0, 0): sqrt(9 + 16) = 5.
    for (const auto &c : cases) {
        EXPECT_NEAR(_distance_point_to_segment(c.px, c.py, c.x1, c.y1, c.x2, c.y2), c.expected, 1e-12)
            << c.what;
    }
}
