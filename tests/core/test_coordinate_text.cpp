/*
 * Tests the shortest round-trip number text and the coordinate-list text built on it.
 * format_shortest_round_trip writes a double. skip_shortest_round_trip recognises exactly that
 * text at the front of a string_view and advances past it. _points_to_json and _is_points_json
 * write and compare the stored form of a point list. _points_from_json reads any JSON array of
 * number pairs and otherwise throws CoordinateTextError with a message that gives the place of the
 * problem. The tests compare against a text derived independently from std::to_chars, feed in
 * random bit patterns, and check that values read back bit for bit through same_double.
 */
#include "coordinate_text.h"
#include "text/shortest_number.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

using namespace velmora;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Same double, bit for bit (so -0.0 differs from 0.0); any NaN equals any NaN.
bool same_double(double a, double b) {
    // NaN compares unequal even to itself, so it is handled first; the sign and payload bits of a
    // NaN are ignored.
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    // Comparing bit patterns tells 0.0 from -0.0, which == treats as equal.
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult same_points(const std::vector<Point> &actual, const std::vector<Point> &expected) {
    // An AssertionResult lets a failure name the first point that differs and both of its values.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " points instead of " << expected.size();
    }
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (!same_double(actual[i].x, expected[i].x) || !same_double(actual[i].y, expected[i].y)) {
            return ::testing::AssertionFailure()
                   << "point " << i << " is (" << actual[i].x << ", " << actual[i].y << "), expected ("
                   << expected[i].x << ", " << expected[i].y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// The table shows the layout rules. Decimal exponents from -4 to 15 are written plainly with at
// least one fractional digit ("1.0"). Others use scientific form with a signed exponent of at
// least two digits ("1e-05", "1e+16"). A NaN loses its sign.
TEST(ShortestNumberText, WritesTheShortestRoundTripDigitsInTheStoredLayout) {
    struct Case {
        double value;
        const char *text;
    } cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.25, "0.25"},
        {0.1, "0.1"},
        {-1.5, "-1.5"},
        {1e-05, "1e-05"},
        {2.5e-07, "2.5e-07"},
        {-1.2345e-05, "-1.2345e-05"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {123456.0, "123456.0"},
        {123.456, "123.456"},
        {1e15, "1000000000000000.0"},
        {9999999999999998.0, "9999999999999998.0"},
        {1e+16, "1e+16"},
        {1.5e16, "1.5e+16"},
        {1e22, "1e+22"},
        {12345678901234567890.0, "1.2345678901234567e+19"},
        {5e-324, "5e-324"},
        {1.7976931348623157e+308, "1.7976931348623157e+308"},
        {0.30000000000000004, "0.30000000000000004"},
        {kNaN, "NaN"},
        {-kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(format_shortest_round_trip(c.value), c.text);
    }
}

// What the library's number text must be, derived independently: std::to_chars picks the
// shortest digits that read back (nearest the value, ties to even); printf lays them out plainly.
std::string expected_number_text(double value) {
    // With scientific format and no precision, std::to_chars writes the shortest digits that read
    // back to the same double.
    char scientific[64];
    const auto end =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific);
    const std::string text(scientific, end.ptr);
    const std::size_t e_at = text.find('e');
    const int exponent = std::stoi(text.substr(e_at + 1));
    // The mantissa is taken without any minus sign, so "-1.5e+00" gives "1.5".
    const std::string mantissa = text.substr(text[0] == '-' ? 1 : 0, e_at - (text[0] == '-' ? 1 : 0));
    // The digit count is the mantissa's length less its point, if it has one: "1.2345e-05" has
    // mantissa "1.2345" and 5 digits, while "1e+16" has 1.
    const int digit_count = static_cast<int>(mantissa.size() - (mantissa.size() > 1 ? 1 : 0));
    // This is the same switch as in the library table: below 1e-4, or from 1e16 up, the scientific
    // text is already the answer, with to_chars writing at least two exponent digits.
    if (exponent < -4 || exponent >= 16) {
        return text;
    }
    char plain[400];
    // The precision is the count of digits that fall after the point, with at least 1. For 123.456
    // ("1.23456e+02": 6 digits, exponent 2) it is 6 - 1 - 2 = 3. For 1e15 it is max(1, -15) = 1,
    // which gives "1000000000000000.0".
    std::snprintf(plain, sizeof plain, "%.*f", std::max(1, digit_count - 1 - exponent), value);
    return plain;
}

TEST(ShortestNumberText, AgreesWithStdToCharsOnEveryKindOfDouble) {
    // A fixed seed makes every run check the same values.
    std::mt19937_64 random(20261216);
    std::vector<double> values;
    for (int i = 0; i < 300000; ++i) {
        // Random bit patterns include infinities and NaNs; those are skipped below because the
        // derivation handles only finite values.
        values.push_back(std::bit_cast<double>(random())); // every exponent, subnormals included
    }
    std::uniform_real_distribution<double> unit(-1.5, 1.5);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(unit(random)); // stored coordinates
    }
    for (int i = 0; i < 100000; ++i) {
        // Integers, halves and other short binary fractions, where two shortest texts can tie.
        values.push_back(static_cast<double>(random() >> (random() % 64)) /
                         static_cast<double>(1ull << (random() % 20)));
    }
    for (int p = -330; p <= 310; ++p) {
        // Powers of ten and of two and their neighbours, where the rounding interval is lopsided.
        for (const double base : {std::pow(10.0, p), std::ldexp(1.0, p * 3)}) {
            values.insert(values.end(), {base, std::nextafter(base, 0.0), std::nextafter(base, kInf), -base});
        }
    }
    int mismatches = 0;
    for (const double value : values) {
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string expected = expected_number_text(value);
        // The appended "]" checks that the skip stops exactly at the end of the number and leaves
        // the following character in place.
        const std::string followed = expected + "]";
        std::string_view text_and_more = followed;
        const bool recognised = skip_shortest_round_trip(text_and_more, value) && text_and_more == "]";
        // Every mismatch is counted, but only the first ten are reported.
        if ((format_shortest_round_trip(value) != expected || !recognised) && ++mismatches <= 10) {
            ADD_FAILURE() << "wrote " << format_shortest_round_trip(value) << ", expected " << expected
                          << (recognised ? "" : ", which was not recognised");
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(CoordinateText, WritesTheStoredForm) {
    // The stored form separates items with a comma and a space, and writes each number as
    // format_shortest_round_trip does, including the NaN and Infinity words.
    EXPECT_EQ(_points_to_json({}), "[]");
    EXPECT_EQ(_points_to_json({{1, 0}, {0.5, 0.25}, {0, 0}}), "[[1.0, 0.0], [0.5, 0.25], [0.0, 0.0]]");
    EXPECT_EQ(_points_to_json({{0, -0.15}}), "[[0.0, -0.15]]");
    EXPECT_EQ(_points_to_json({{kNaN, kInf}, {-kInf, 1e-05}}), "[[NaN, Infinity], [-Infinity, 1e-05]]");
}

TEST(ShortestNumberText, RecognisesOnlyItsOwnTextOfANumber) {
    struct Case {
        double value;
        const char *text;
    } other_texts_of_the_same_number[] = {
        {1.0, "1"},
        {1.0, "1.00"},
        {1.0, "01.0"},
        {1.0, "+1.0"},
        {1.0, "1e+00"},
        {0.1, "0.10"},
        {0.1, ".1"},
        {0.1, "1e-01"},
        {1e-05, "1e-5"},
        {1e-05, "1.0e-05"},
        {1e-05, "1E-05"},
        {1e-05, "0.00001"},
        {1e-05, "1e-005"},
        {1e16, "1e16"},
        {1e16, "1e+016"},
        {-0.0, "0.0"},
        {0.0, "-0.0"},
        {0.0, "0"},
        {0.0, "0e+00"},
        {120.0, "12e+01"},
        {120.0, "120.00"},
        {0.5, "0.50000000000000001"},
        {0.30000000000000004, "0.3000:000000000004"},
        {0.30000000000000004, "0.300000000000/0004"},
        {1.5, "-1.5"},
        {kInf, "inf"},
        {kNaN, "nan"},
        {-kInf, "Infinity"},
    };
    for (const auto &c : other_texts_of_the_same_number) {
        // In a coordinate text a number ends where "," or "]" follows.
        const std::string followed = std::string(c.text) + "]";
        std::string_view text = followed;
        // Two outcomes pass. In one the skip takes a prefix but stops before "]", as "1.00" would
        // leave "0]". In the other nothing is taken and the view is unchanged.
        if (skip_shortest_round_trip(text, c.value)) {
            EXPECT_NE(text, "]") << c.text << " taken for the text of "
                                 << format_shortest_round_trip(c.value);
        } else {
            EXPECT_EQ(text, followed) << "nothing is taken from a text that does not match";
        }
    }
}

TEST(CoordinateText, TellsTheStoredFormOfItsPointsFromAnyOtherText) {
    const std::vector<Point> points{{1, 0}, {0.5, -0.25}, {1e-05, 0.1}};
    // Only the exact stored text of these points matches, and "[]" matches only the empty list.
    EXPECT_TRUE(_is_points_json("[[1.0, 0.0], [0.5, -0.25], [1e-05, 0.1]]", points));
    EXPECT_TRUE(_is_points_json("[]", {}));
    for (const char *other : {
             "[[1.0, 0.0], [0.5, -0.25], [1e-05, 0.1]] ", // trailing blank
             "[[1.0,0.0], [0.5, -0.25], [1e-05, 0.1]]",   // other spacing
             "[[1, 0.0], [0.5, -0.25], [1e-05, 0.1]]",    // integer written without ".0"
             "[[1.0, 0.0], [0.50, -0.25], [1e-05, 0.1]]", // a digit too many
             "[[1.0, 0.0], [0.5, -0.25], [1e-5, 0.1]]",   // one exponent digit
             "[[1.0, -0.0], [0.5, -0.25], [1e-05, 0.1]]", // the other zero
             "[[1.0, 0.0], [0.5, -0.25]]",                // a point short
             "[[1.0, 0.0], [0.5, -0.25], [1e-05, 0.1], [0.0, 0.0]]",
             "[[1.0, 0.0], [0.5, -0.25], [1e-05, 0.1]",
             "",
         }) {
        EXPECT_FALSE(_is_points_json(other, points)) << other;
    }
    EXPECT_FALSE(_is_points_json("[]", points));
}

TEST(CoordinateText, RandomDoublesReadBackBitForBit) {
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> ordinary(-2.0, 2.0);
    std::vector<Point> points;
    for (int i = 0; i < 20000; ++i) {
        // Every bit pattern: subnormals, huge and tiny exponents, both zeros, infinities, NaNs.
        points.push_back({std::bit_cast<double>(random()), std::bit_cast<double>(random())});
        points.push_back({ordinary(random), ordinary(random) * 1e-6});
    }
    // The whole list is written once and read back once, so one error anywhere fails the test and
    // same_points names the point.
    EXPECT_TRUE(same_points(_points_from_json(_points_to_json(points)), points));
}

TEST(CoordinateText, ReadsAnyJsonArrayOfNumberPairs) {
    struct Case {
        const char *text;
        std::vector<Point> points;
    } cases[] = {
        {"[]", {}},
        {" \t\r\n[ \n]\n", {}},
        {"[[1.0, 0.0], [0.5, 0.25], [0.0, 0.0]]", {{1, 0}, {0.5, 0.25}, {0, 0}}},
        {"[[1,2],[3,-4]]", {{1, 2}, {3, -4}}},
        {"[ [ 1 ,\t2 ] ,\r\n[ 3 , 4 ] ]", {{1, 2}, {3, 4}}},
        {"[[1E2, 2.5e-3], [-0.0, 1e+1]]", {{100, 0.0025}, {-0.0, 10}}},
        {"[[NaN, Infinity], [-Infinity, 0]]", {{kNaN, kInf}, {-kInf, 0}}},
        {"[[0.1000000000000000055511151231257827, 3e-324]]", {{0.1, 5e-324}}},
        {"[[1e400, -1e400], [1e-400, -1e-400]]", {{kInf, -kInf}, {0.0, -0.0}}},
        {"[[0.00000001e316, 1000e-326]]", {{1e308, 1e-323}}},
        {"[[0.000001e315, -123456e-330]]", {{kInf, -0.0}}},
        {"[[123456789012345678901234567890, 0]]", {{1.2345678901234568e29, 0}}},
    };
    // Accepted texts include JSON white space and any exponent form, and each number is rounded
    // once from its full decimal value. "3e-324" rounds to the smallest subnormal, 5e-324.
    // "0.00000001e316" is 1e308, and "0.000001e315" is 1e309, which overflows to infinity.
    // "-123456e-330" underflows to -0.0, keeping its sign.
    for (const auto &c : cases) {
        EXPECT_TRUE(same_points(_points_from_json(c.text), c.points)) << c.text;
    }
}

TEST(CoordinateText, RefusesAnythingElseWithAClearMessage) {
    const std::string cases[] = {
        "",
        "   ",
        "[",
        "[[1, 2]",
        "[[1, 2],]",
        "[,[1, 2]]",
        "[[1, 2]]]",
        "[[1, 2]] x",
        "[[1, 2]][]",
        "{}",
        "[1, 2]",
        "[[1]]",
        "[[]]",
        "[[1, 2, 3]]",
        "[[1 2]]",
        "[[1, 2] [3, 4]]",
        "[[\"1\", 2]]",
        "[[true, 2]]",
        "[[null, 2]]",
        "[[01, 2]]",
        "[[1., 2]]",
        "[[.5, 2]]",
        "[[+1, 2]]",
        "[[1e, 2]]",
        "[[1e+, 2]]",
        "[[-, 2]]",
        "[[0x10, 2]]",
        "[[1,5, 2]]",
        "[[Infinitye+167, 0]]",
        "[[Infinity1, 0]]",
        "[[-NaN, 0]]",
        "[[nan, 0]]",
        "[[inf, 0]]",
        "[[Inf, 0]]",
        "[[1, 2]\v]",
        "\xEF\xBB\xBF[]",
        std::string("[[1,\0 2]]", 9),
        std::string(10000, '['),
        std::string(10000, '[') + std::string(10000, ']'),
        "[[1e99999999999999999999999999999999, 0]", // truncated after a huge exponent
    };
    // Every refusal must be a CoordinateTextError. Other exceptions escape and fail the test, and
    // anything accepted is reported with at most its first 60 characters.
    for (const auto &text : cases) {
        try {
            _points_from_json(text);
            ADD_FAILURE() << "accepted: " << text.substr(0, 60);
        } catch (const CoordinateTextError &error) {
            // The message must start with the fixed prefix; rfind from position 0 tests only the
            // start.
            EXPECT_EQ(std::string(error.what()).rfind("Niepoprawny tekst wspolrzednych: ", 0), 0u)
                << error.what();
        }
    }
}

TEST(CoordinateText, MessageTellsTheProblemAndWhereItIs) {
    try {
        // The expected message reports position 12, which is the one-based place of the "]" after
        // 3 (zero-based index 11), where a comma was needed.
        _points_from_json("[[1, 2], [3]]");
        FAIL();
    } catch (const CoordinateTextError &error) {
        EXPECT_STREQ(error.what(), "Niepoprawny tekst wspolrzednych: oczekiwano \",\": punkt musi byc para "
                                   "dwoch liczb (na pozycji 12).");
    }
    try {
        // When the text simply ends, the message names the end of the text instead of a position.
        _points_from_json("[[1, 2]");
        FAIL();
    } catch (const CoordinateTextError &error) {
        EXPECT_STREQ(
            error.what(),
            "Niepoprawny tekst wspolrzednych: oczekiwano \",\" lub \"]\" po punkcie (na koncu tekstu).");
    }
}

TEST(CoordinateText, EveryCutOrChangedByteOfAValidTextIsReadSafely) {
    // The valid text mixes words, exponents and signs, so the cuts and byte changes below land
    // inside each kind of token.
    const std::string valid = _points_to_json({{1, 0}, {0.5, -2.5e-07}, {kNaN, -kInf}, {1e+16, 0.1}});
    // Every proper prefix, the empty one included, must be refused, since the complete text is the
    // only one that closes its outer bracket.
    for (std::size_t length = 0; length < valid.size(); ++length) {
        EXPECT_THROW(_points_from_json(valid.substr(0, length)), CoordinateTextError) << length;
    }
    // Each byte replaced by each of a few troublesome ones: the reader either reads the text or
    // refuses it, and never reads past its end (the sanitizer build watches this).
    const std::string replacements = std::string("[],-+.eE0 \"\0\xff", 14) + "NI";
    for (std::size_t i = 0; i < valid.size(); ++i) {
        for (char c : replacements) {
            std::string changed = valid;
            changed[i] = c;
            try {
                // The outcome is ignored: the call may return or throw CoordinateTextError, and
                // any other exception fails the test.
                _points_from_json(changed);
            } catch (const CoordinateTextError &) {
            }
        }
    }
}
