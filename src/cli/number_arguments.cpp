/*
 * Reads option text into numbers, each failure ending in refuse, which throws a UsageError naming
 * the option and quoting the text. Single numbers use parse_typed_decimal, list items use
 * parse_decimal once the commas are split off, and counts use parse_integer on trimmed text.
 */
#include "cli/number_arguments.h"

#include "cli/cli_context.h"
#include "text/numbers.h"

#include <string_view>

namespace velmora::cli {

namespace {

// Example: option "--points", text "abc" and "a whole number" give the message --points: "abc" is
// not a whole number.
[[noreturn]] void refuse(const std::string &option, std::string_view text, const char *what) {
    throw UsageError(option + ": \"" + std::string(text) + "\" is not " + what);
}

} // namespace

double parse_number_argument(const std::string &option, const std::string &text) {
    const auto value = parse_typed_decimal(text);
    if (!value) {
        refuse(option, text, "a number");
    }
    return *value;
}

std::vector<double> parse_number_list_argument(const std::string &option, const std::string &text) {
    std::vector<double> values;
    std::string_view rest = text;
    // Each pass parses the trimmed text before the next comma. In "100, 150.5" the second item
    // runs to the end of the text, because find then returns npos.
    while (true) {
        const auto comma = rest.find(',');
        const std::string_view item = trim_ascii(rest.substr(0, comma));
        const auto value = parse_decimal(item);
        if (!value) {
            refuse(option, item, "a number (separate the numbers with commas)");
        }
        values.push_back(*value);
        if (comma == std::string_view::npos) {
            return values;
        }
        rest.remove_prefix(comma + 1);
    }
}

long long parse_count_argument(const std::string &option, const std::string &text) {
    const auto value = parse_integer(trim_ascii(text));
    if (!value) {
        refuse(option, text, "a whole number");
    }
    return *value;
}

} // namespace velmora::cli
