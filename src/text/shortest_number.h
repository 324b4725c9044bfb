#pragma once
// The shortest decimal text that reads back as the same double, laid out the way the
// coordinate text of the library stores numbers: plain notation with ".0" on integral values
// (0.0001, 0.25, 123456.0), exponent form with a sign and at least two exponent digits when the
// decimal exponent is below -4 or at least 16 (1e-05, 2.5e-07, 1e+16). Independent of the
// process locale.

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora {

// The longest text write_shortest_round_trip writes, e.g. "-2.2250738585072014e-308".
constexpr std::size_t kShortestNumberMaxChars = 32;

// Writes the text of `value` at `out`, which has room for kShortestNumberMaxChars characters,
// and returns the end of what it wrote. Non-finite values give the words NaN, Infinity and
// -Infinity.
char *write_shortest_round_trip(char *out, double value);

// Appends the text of `value` to `out`.
void append_shortest_round_trip(std::string &out, double value);

std::string format_shortest_round_trip(double value);

// When `text` begins with exactly what write_shortest_round_trip writes for `value`, drops it
// from the front of `text` and gives true. Decided without writing the text: the opening of a
// library asks this of every stored number.
bool skip_shortest_round_trip(std::string_view &text, double value);

} // namespace velmora
