#pragma once
// The shortest decimal text that reads back as the same double, laid out the way the
// coordinate text of the library stores numbers: plain notation with ".0" on integral values
// (0.0001, 0.25, 123456.0), exponent form with a sign and at least two exponent digits when the
// decimal exponent is below -4 or at least 16 (1e-05, 2.5e-07, 1e+16). Independent of the
// process locale.

#include <string>

namespace velmora {

// Appends the text of `value` to `out`. Non-finite values give the words NaN, Infinity and
// -Infinity.
void append_shortest_round_trip(std::string &out, double value);

std::string format_shortest_round_trip(double value);

} // namespace velmora
