#include "text/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace velmora {

std::string format_fixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        // to_chars would keep the sign bit of a NaN ("-nan"); a NaN has no sign worth showing.
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    char buffer[512];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc{}) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    return std::string(buffer, end);
}

std::string format_trimmed(double value, int decimals) {
    std::string text = format_fixed(value, decimals);
    if (!std::isfinite(value) || text.find('.') == std::string::npos) {
        return text == "-0" ? "0" : text;
    }
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Checks the decimal grammar by hand; std::from_chars alone would also take "inf", "nan" and
// hexadecimal forms in some modes, and refuses a leading "+".
} // namespace

bool _decimal_magnitude_at_least_one(std::string_view number) {
    std::size_t i = 0;
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        ++i;
    }
    // Decimal exponent of the first non-zero digit, before the written exponent is added.
    std::int64_t position = 0;
    bool found = false;
    std::int64_t integral_digits = 0;
    for (; i < number.size() && is_digit(number[i]); ++i) {
        if (!found && number[i] != '0') {
            found = true;
        }
        if (found) {
            ++integral_digits;
        }
    }
    if (found) {
        position = integral_digits - 1;
    }
    if (i < number.size() && number[i] == '.') {
        ++i;
        for (std::int64_t place = -1; i < number.size() && is_digit(number[i]); ++i, --place) {
            if (!found && number[i] != '0') {
                found = true;
                position = place;
            }
        }
    }
    std::int64_t exponent = 0;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative_exponent = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            negative_exponent = number[i] == '-';
            ++i;
        }
        // Saturates far beyond any exponent that matters, so that no digit count overflows it.
        constexpr std::int64_t limit = std::int64_t{1} << 40;
        for (; i < number.size() && is_digit(number[i]); ++i) {
            if (exponent < limit) {
                exponent = exponent * 10 + (number[i] - '0');
            }
        }
        if (negative_exponent) {
            exponent = -exponent;
        }
    }
    return found && position + exponent >= 0;
}

std::optional<double> parse_decimal(std::string_view text) {
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        text.remove_prefix(1);
    }
    // Past the sign, std::from_chars reads exactly this grammar (digits with an optional point
    // and fraction, or a point and digits, then an optional exponent) once the words "inf" and
    // "nan" and a second sign are ruled out by the first character; so the grammar needs no
    // pass of its own, and a text is a number when from_chars takes all of it.
    if (text.empty() || !(is_digit(text.front()) || text.front() == '.')) {
        return std::nullopt;
    }
    double value = 0.0;
    const auto [ptr, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    if (ec == std::errc::result_out_of_range) {
        // Below the smallest double the value is indistinguishable from zero; above the
        // largest it has no finite value, and a non-finite coordinate is no coordinate. The
        // written exponent alone does not tell which: "0.000...1" has none, "1000...0e-10" a
        // negative one.
        if (_decimal_magnitude_at_least_one(text)) {
            return std::nullopt;
        }
        value = 0.0;
    } else if (ec != std::errc{}) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<long long> parse_integer(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!is_digit(c)) {
            return std::nullopt;
        }
    }
    long long value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string_view trim_ascii(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

std::string commas_to_points(std::string_view text) {
    std::string out(text);
    for (char &c : out) {
        if (c == ',') {
            c = '.';
        }
    }
    return out;
}

std::optional<double> parse_typed_decimal(std::string_view text) {
    return parse_decimal(commas_to_points(trim_ascii(text)));
}

} // namespace velmora
