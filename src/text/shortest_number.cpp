#include "text/shortest_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace velmora {

namespace {

// Pieces of the scientific text that std::to_chars writes, e.g. "-1.2345e+05".
struct ScientificText {
    bool negative = false;
    std::array<char, 24> digit_buffer{};
    std::size_t digit_count = 0;
    int exponent = 0; // decimal exponent of the first digit

    // Every significant digit, without the decimal point.
    std::string_view digits() const { return {digit_buffer.data(), digit_count}; }
};

ScientificText split_scientific(std::string_view text) {
    ScientificText parts;
    std::size_t i = 0;
    if (text[i] == '-') {
        parts.negative = true;
        ++i;
    }
    for (; text[i] != 'e'; ++i) {
        if (text[i] != '.') {
            parts.digit_buffer[parts.digit_count++] = text[i];
        }
    }
    ++i; // past 'e'
    const bool negative_exponent = text[i] == '-';
    ++i; // past the exponent's sign, which to_chars always writes
    int exponent = 0;
    for (; i < text.size(); ++i) {
        exponent = exponent * 10 + (text[i] - '0');
    }
    parts.exponent = negative_exponent ? -exponent : exponent;
    return parts;
}

void append_plain(std::string &out, const ScientificText &parts) {
    if (parts.negative) {
        out.push_back('-');
    }
    const std::string_view digits = parts.digits();
    const int n = static_cast<int>(digits.size());
    const int e = parts.exponent;
    if (e < 0) {
        out.append("0.");
        out.append(static_cast<std::size_t>(-e - 1), '0');
        out.append(digits);
    } else if (n <= e + 1) {
        out.append(digits);
        out.append(static_cast<std::size_t>(e + 1 - n), '0');
        out.append(".0");
    } else {
        const auto integral_digits = static_cast<std::size_t>(e + 1);
        out.append(digits.substr(0, integral_digits));
        out.push_back('.');
        out.append(digits.substr(integral_digits));
    }
}

} // namespace

void append_shortest_round_trip(std::string &out, double value) {
    if (std::isnan(value)) {
        out.append("NaN");
        return;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-Infinity" : "Infinity");
        return;
    }
    // Without a precision, to_chars gives the fewest digits that read back exactly; the
    // scientific form tells the decimal exponent, from which the layout is chosen.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const ScientificText parts = split_scientific(text);
    if (parts.exponent < -4 || parts.exponent >= 16) {
        // to_chars already writes the exponent with its sign and at least two digits.
        out.append(text);
    } else {
        append_plain(out, parts);
    }
}

std::string format_shortest_round_trip(double value) {
    std::string out;
    append_shortest_round_trip(out, value);
    return out;
}

} // namespace velmora
