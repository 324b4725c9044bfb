#pragma once
// Number formatting and parsing shared by every file format and every typed field.
// All of it is independent of the process locale: under a Polish locale printf("%.6f")
// would write a decimal comma into files that other programs must read.

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Fixed-point text with exactly `decimals` decimals, correctly rounded with ties to even,
// a point as decimal separator, no "+" and no grouping. A negative value that rounds to zero
// keeps its sign ("-0.000000"). Non-finite values give "nan", "inf" or "-inf".
std::string format_fixed(double value, int decimals);

// format_fixed without the trailing zeros of the fraction, nor a point left alone, nor the sign of
// a zero: 12.5 with 3 decimals gives "12.5", 100 gives "100", -0.0001 gives "0". For files and
// messages where the shortest exact text reads best (SVG coordinates, sheet sizes).
std::string format_trimmed(double value, int decimals);

// Reads a whole text as a decimal number: optional sign, digits with an optional point and
// fraction (or a point followed by digits), optional exponent. Nothing else is accepted: no
// blanks, no hexadecimal, no "inf"/"nan" words, no digit separators. A value too large for a
// double is refused; one too small to be told from zero reads as zero.
std::optional<double> parse_decimal(std::string_view text);

// For a text of the decimal grammar (optional sign, digits, point, exponent): true when its
// magnitude is at least 1, i.e. its first non-zero digit stands at or left of the units place.
// A number beyond the range of a double overflows when this holds and underflows otherwise.
bool _decimal_magnitude_at_least_one(std::string_view number);

// Reads a whole text as an optionally signed decimal integer (digits only).
std::optional<long long> parse_integer(std::string_view text);

// Trims ASCII white space (blank, tab, CR, LF, VT, FF) at both ends.
std::string_view trim_ascii(std::string_view text);

// Replaces every "," by "." so that a decimal comma reads as a decimal point.
std::string commas_to_points(std::string_view text);

// Reads a typed field: trimmed, commas as decimal points, then parse_decimal.
std::optional<double> parse_typed_decimal(std::string_view text);

} // namespace velmora
