/*
 * Tests parse_pasted_points, which reads X Y pairs from pasted text. Pairs may be split by blanks,
 * tabs or semicolons, numbers may use decimal commas, lines may end in CR LF, and blank lines are
 * skipped. A single line that does not hold exactly two numbers refuses the whole text with a
 * PastedPointsError. The error message gives that line's number, counted from 1, and its text;
 * empty or blank-only text gets a message of its own. Points are copied into Pair so that whole
 * vectors compare with EXPECT_EQ.
 */
#include "text/pasted_points.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace velmora;

namespace {

struct Pair {
    double x, y;
    // The defaulted == compares x and y exactly, with no tolerance.
    bool operator==(const Pair &) const = default;
};

std::vector<Pair> pairs(const std::vector<Point> &points) {
    std::vector<Pair> out;
    for (const Point &p : points) {
        out.push_back({p.x, p.y});
    }
    return out;
}

} // namespace

TEST(PastedPoints, TablesFromSpreadsheetsEditorsAndDatFilesRead) {
    struct Case {
        const char *what;
        std::string text;
        std::vector<Pair> points;
    } cases[] = {
        {"blanks", "1.0 0.0\n0.5 0.06\n", {{1.0, 0.0}, {0.5, 0.06}}},
        {"tabs and CR LF from a spreadsheet", "1\t0\r\n0,5\t0,06\r\n", {{1.0, 0.0}, {0.5, 0.06}}},
        {"semicolons with decimal commas", "1;0\n0,5 ; -0,03", {{1.0, 0.0}, {0.5, -0.03}}},
        {"blank lines and surrounding space", "\n  0.25   1e-2  \n\n", {{0.25, 0.01}}},
    };
    for (const auto &c : cases) {
        // The what label names the failing case.
        EXPECT_EQ(pairs(parse_pasted_points(c.text)), c.points) << c.what;
    }
}

TEST(PastedPoints, AnyLineThatDoesNotReadRefusesTheWholeText) {
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"1 0\nNACA 2412\n0 0",
         "Nie wklejono punktow: wiersz 2 nie zawiera dwoch liczb X i Y (\"NACA 2412\")."},
        {"1 0 5", "Nie wklejono punktow: wiersz 1 nie zawiera dwoch liczb X i Y (\"1 0 5\")."},
        {"0.5,0.06", "Nie wklejono punktow: wiersz 1 nie zawiera dwoch liczb X i Y (\"0.5,0.06\")."},
        {"1 1e999", "Nie wklejono punktow: wiersz 1 nie zawiera dwoch liczb X i Y (\"1 1e999\")."},
        {"1 " + std::string(60, '7') + "x",
         "Nie wklejono punktow: wiersz 1 nie zawiera dwoch liczb X i Y (\"1 " + std::string(38, '7') +
             "...\")."},
        {"", "Nie wklejono punktow: schowek nie zawiera par liczb X i Y."},
        {" \n\t\n", "Nie wklejono punktow: schowek nie zawiera par liczb X i Y."},
    };
    // The cases: a text line among number lines, three numbers, a comma between numbers (read as a
    // decimal sign, not a separator), an overflowing value, a long line quoted as its first 40
    // characters followed by "...", and empty or blank-only text.
    for (const auto &c : cases) {
        try {
            parse_pasted_points(c.text);
            ADD_FAILURE() << "read: " << c.text;
        } catch (const PastedPointsError &error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}
