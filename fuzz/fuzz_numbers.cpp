// Number text. The input is read as a number text and, from its first bytes, as a double:
// - parse_decimal never crashes, and agrees with the C library's correctly rounded strtod on
//   every text made of digits, signs, points and exponent letters that strtod reads whole;
// - the coordinate reader takes a number as strtod does (an overflow as an infinity);
// - format_shortest_round_trip of any finite double reads back bit for bit through
//   parse_decimal and std::from_chars;
// - format_fixed writes a text that parse_decimal reads within half a unit of its last decimal.

#include "coordinate_text.h"
#include "fuzz_support.h"
#include "text/numbers.h"
#include "text/shortest_number.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace velmora;

namespace {

bool only_decimal_characters(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789+-.eE") == std::string_view::npos;
}

// strtod of the whole text, or false when it stops early. The fuzzer never changes the C
// locale, so the decimal sign is the point.
bool strtod_whole(const std::string &text, double &value) {
    char *end = nullptr;
    value = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size();
}

void check_parse_decimal(const std::string &text) {
    const std::optional<double> parsed = parse_decimal(text);
    (void)parse_typed_decimal(text);
    (void)parse_integer(text);
    if (parsed) {
        fuzz::require(std::isfinite(*parsed), "parse_decimal gives a finite value");
        const std::optional<double> again = parse_decimal(format_shortest_round_trip(*parsed));
        fuzz::require(again && fuzz::same_bits(*again, *parsed), "a parsed value writes and reads back");
    }
    double expected = 0.0;
    if (!only_decimal_characters(text) || !strtod_whole(text, expected)) {
        return;
    }
    if (std::isfinite(expected)) {
        fuzz::require(parsed && fuzz::same_bits(*parsed, expected), "parse_decimal reads what strtod reads");
    } else {
        fuzz::require(!parsed, "parse_decimal refuses a value beyond the doubles");
    }
}

void check_coordinate_number(const std::string &text) {
    // Blanks, brackets and commas would make the text more than one number.
    if (text.find_first_of(" \t\r\n[],") != std::string::npos) {
        return;
    }
    std::vector<Point> points;
    try {
        points = _points_from_json("[[" + text + ", 0]]");
    } catch (const CoordinateTextError &) {
        return;
    }
    double expected = 0.0;
    fuzz::require(points.size() == 1 && strtod_whole(text, expected), "an accepted number is a number");
    fuzz::require(fuzz::same_double(points[0].x, expected), "the coordinate reader reads what strtod reads");
}

void check_formatting(double value, int decimals) {
    const std::string shortest = format_shortest_round_trip(value);
    if (!std::isfinite(value)) {
        return;
    }
    const std::optional<double> parsed = parse_decimal(shortest);
    fuzz::require(parsed && fuzz::same_bits(*parsed, value),
                  "shortest text reads back through parse_decimal");
    double from_chars_value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(shortest.data(), shortest.data() + shortest.size(), from_chars_value);
    fuzz::require(ec == std::errc{} && ptr == shortest.data() + shortest.size() &&
                      fuzz::same_bits(from_chars_value, value),
                  "shortest text reads back through from_chars");

    const std::string fixed = format_fixed(value, decimals);
    const std::size_t point = fixed.find('.');
    fuzz::require(decimals == 0 ? point == std::string::npos
                                : point != std::string::npos &&
                                      fixed.size() - point - 1 == static_cast<std::size_t>(decimals),
                  "format_fixed writes exactly the decimals asked for");
    fuzz::require(std::signbit(value) == (fixed.front() == '-'), "format_fixed keeps the sign");
    const std::optional<double> fixed_value = parse_decimal(fixed);
    fuzz::require(fixed_value.has_value(), "format_fixed text reads back");
    const double half_unit = 0.5 * std::pow(10.0, -decimals);
    // The rounding is decided on the exact binary value; reading the text back may add one
    // rounding of its own, at most half an ulp of the larger of the two.
    const double slack = std::max(std::abs(value), std::abs(*fixed_value)) * 1e-15;
    fuzz::require(std::abs(*fixed_value - value) <= half_unit * (1 + 1e-9) + slack,
                  "format_fixed rounds to the nearest text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    check_parse_decimal(text);
    check_coordinate_number(text);
    if (size >= sizeof(double) + 1) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        check_formatting(value, data[sizeof value] % 19);
    }
    return 0;
}
