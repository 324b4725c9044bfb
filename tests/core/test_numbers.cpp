/*
 * Tests the number-to-text helpers and the parsers on tables of input and expected result.
 * format_fixed and format_trimmed write numbers whatever the process locale. parse_decimal accepts
 * only a strict decimal grammar, while parse_typed_decimal and parse_integer read what a user
 * types into a field.
 */
#include "text/numbers.h"

#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace velmora;

TEST(FormatFixed, SixDecimalsTiesToEvenKeepsNegativeZero) {
    struct Case {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {0.5, 6, "0.500000"},        {-0.0000001, 6, "-0.000000"}, {-0.0, 6, "-0.000000"},
        {12.5, 6, "12.500000"},      {0.0000005, 6, "0.000000"},   {0.0000015, 6, "0.000002"},
        {0.125, 2, "0.12"},          {0.375, 2, "0.38"},           {1.0 / 3.0, 3, "0.333"},
        {1234567.0, 1, "1234567.0"}, {150.0, 1, "150.0"},          {100.0 / 97.0, 12, "1.030927835052"},
    };
    // 0.125 and 0.375 are exact in binary, so "0.12" and "0.38" show a true tie going to the even
    // digit.
    for (const auto &c : cases) {
        EXPECT_EQ(format_fixed(c.value, c.decimals), c.text) << c.value;
    }
    // The sign of NaN is dropped, while the sign of infinity is kept.
    EXPECT_EQ(format_fixed(-std::nan(""), 3), "nan");
    EXPECT_EQ(format_fixed(-HUGE_VAL, 3), "-inf");
}

TEST(FormatTrimmed, DropsNeedlessZerosAndTheSignOfZero) {
    const struct {
        double value;
        int decimals;
        const char *text;
    } cases[] = {{12.5, 3, "12.5"},    {100.0, 3, "100"},  {-0.0001, 3, "0"},   {-0.0, 2, "0"},
                 {0.0005, 3, "0.001"}, {-2.25, 1, "-2.2"}, {1000.0, 0, "1000"}, {0.1, 3, "0.1"}};
    // Trimming removes trailing zeros and the decimal point. A value that rounds to zero loses its
    // minus sign, as -0.0001 at 3 decimals does. -2.25 to one decimal is a tie that goes to the
    // even -2.2.
    for (const auto &c : cases) {
        EXPECT_EQ(format_trimmed(c.value, c.decimals), c.text) << c.value;
    }
}

TEST(FormatFixed, IgnoresTheProcessLocale) {
    // Tries two locales that use a comma as decimal sign. If neither is installed, the checks
    // still run in the current locale.
    const char *polish = std::setlocale(LC_ALL, "pl_PL.UTF-8");
    if (polish == nullptr) {
        polish = std::setlocale(LC_ALL, "de_DE.UTF-8");
    }
    EXPECT_EQ(format_fixed(0.25, 6), "0.250000");
    EXPECT_EQ(parse_decimal("0.25"), 0.25);
    // Restores the C locale so that later tests run under it. EXPECT failures do not stop the test
    // before this line.
    std::setlocale(LC_ALL, "C");
}

TEST(ParseDecimal, AcceptsOnlyTheDecimalGrammar) {
    struct Case {
        std::string text;
        std::optional<double> value;
    } cases[] = {
        {"1", 1.0},
        {"-1.5", -1.5},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E-2", 0.01},
        {"-.25e+1", -2.5},
        {"1e-400", 0.0},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"-Infinity", std::nullopt},
        {"nan", std::nullopt},
        {"1_000", std::nullopt},
        {" 1", std::nullopt},
        {"1,5", std::nullopt},
        {"1e999", std::nullopt},
        {"1.2.3", std::nullopt},
        // Beyond the doubles without the exponent's sign telling which way: zero or refused.
        {"0." + std::string(400, '0') + "1", 0.0},
        {"1" + std::string(400, '0') + "e-10", std::nullopt},
    };
    // Accepted: signs, a bare leading or trailing point, and exponents with digits. Refused: hex,
    // inf, nan, separators, blanks, commas, and values that overflow. Values that underflow read
    // as 0.
    for (const auto &c : cases) {
        EXPECT_EQ(parse_decimal(c.text), c.value) << '"' << c.text << '"';
    }
    // EXPECT_EQ cannot tell -0 from 0, so the sign bit is checked on its own.
    EXPECT_TRUE(std::signbit(*parse_decimal("-0")));
}

TEST(ParseTypedDecimal, TrimsAndTakesCommaAsDecimalSign) {
    // Blanks around the text are trimmed and a comma is the decimal sign. A comma next to a point
    // is refused, so grouped thousands do not read.
    EXPECT_EQ(parse_typed_decimal("  0,25 "), 0.25);
    EXPECT_EQ(parse_typed_decimal("150,5"), 150.5);
    EXPECT_EQ(parse_typed_decimal("1,000.5"), std::nullopt);
    EXPECT_EQ(parse_typed_decimal("   "), std::nullopt);
    EXPECT_EQ(parse_integer("5"), 5);
    EXPECT_EQ(parse_integer("-4"), -4);
    // parse_integer refuses any decimal sign, even when only zeros follow it.
    EXPECT_EQ(parse_integer("5,0"), std::nullopt);
    EXPECT_EQ(parse_integer("5.0"), std::nullopt);
    EXPECT_EQ(parse_integer("abc"), std::nullopt);
}

