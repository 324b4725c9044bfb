/*
 * Checks that chord series step evenly from the first to the last chord, and that counts below 2
 * give only the first chord.
 */
#include "geometry/series.h"

#include <gtest/gtest.h>
#include <vector>

using namespace velmora;

// The 11.700000000000003 expected for the last chord shows that it comes from the step formula,
// not a copy of the last value typed.
TEST(BuildChordSeries, LinearChordsWithTheLastComputedLikeTheOthers) {
    struct Case {
        double first;
        double last;
        long long count;
        std::vector<double> chords;
    } cases[] = {
        {100, 11.7, 2, {100, 11.700000000000003}},
        {100, 200, 5, {100, 125, 150, 175, 200}},
        {200, 100, 3, {200, 150, 100}},
        {50, 50, 3, {50, 50, 50}},
        {120, 80, 1, {120}},
        {120, 80, 0, {120}},
        {120, 80, -4, {120}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(_build_chord_series(c.first, c.last, c.count), c.chords)
            << c.first << " to " << c.last << " in " << c.count;
    }
}
