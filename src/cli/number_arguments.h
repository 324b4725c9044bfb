#pragma once
// Numbers typed on the command line. They read the same whatever the locale: a point as decimal
// separator, and for a single number also a comma, as the window's fields take it. Words such as
// "nan" or "inf" are not numbers. A text that does not read throws UsageError naming the option.

#include <string>
#include <vector>

namespace velmora::cli {

// One decimal number; "150,5" reads as 150.5.
double parse_number_argument(const std::string &option, const std::string &text);

// Numbers separated by commas ("100,150.5,200"); blanks around each are ignored.
std::vector<double> parse_number_list_argument(const std::string &option, const std::string &text);

// A whole number ("5"; not "5.0", not "5,0").
long long parse_count_argument(const std::string &option, const std::string &text);

} // namespace velmora::cli
