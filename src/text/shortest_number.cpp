#include "text/shortest_number.h"

#include <fmt/format.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace velmora {

namespace {

// The fewest significant digits that read back as a value, as one integer, and the decimal
// exponent of the first of them. They come from the Dragonbox algorithm in {fmt}: where several
// texts of that length read back the same, it takes the one nearest the value, ties to even, as
// std::to_chars does, and it is several times faster, which the opening of a large library feels.
struct ShortestDecimal {
    std::uint64_t digits = 0; // without trailing zeros; 0 for zero
    int count = 1;            // how many digits
    int exponent = 0;         // decimal exponent of the first digit
};

constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t &p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// Zero counts as one digit.
int decimal_digit_count(std::uint64_t n) {
    n |= 1; // the same count, and never zero
    // log10(2) ~ 1233 / 4096 gives the count or one less; one comparison settles it.
    const int estimate = (static_cast<int>(std::bit_width(n)) * 1233) >> 12;
    return estimate + (n >= kPowersOfTen[static_cast<std::size_t>(estimate)] ? 1 : 0);
}

ShortestDecimal shortest_decimal(double magnitude) {
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    ShortestDecimal result;
    result.digits = decimal.significand;
    result.count = decimal_digit_count(decimal.significand);
    result.exponent = decimal.exponent + result.count - 1;
    return result;
}

bool uses_exponent_form(const ShortestDecimal &d) {
    return d.exponent < -4 || d.exponent >= 16;
}

// ---- writing ------------------------------------------------------------------------------------

char *copy(char *out, const char *text, int count) {
    std::memcpy(out, text, static_cast<std::size_t>(count));
    return out + count;
}

char *fill(char *out, char c, int count) {
    std::memset(out, c, static_cast<std::size_t>(count));
    return out + count;
}

// 2.5e-07, 1e+16: the form std::to_chars gives in chars_format::scientific.
char *write_exponent_form(char *out, const ShortestDecimal &d, const char *digits) {
    *out++ = digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = copy(out, digits + 1, d.count - 1);
    }
    *out++ = 'e';
    *out++ = d.exponent < 0 ? '-' : '+';
    const int magnitude = d.exponent < 0 ? -d.exponent : d.exponent;
    if (magnitude < 10) {
        *out++ = '0';
    }
    return std::to_chars(out, out + 4, magnitude).ptr;
}

// 0.0001, 0.25, 123456.0
char *write_plain_form(char *out, const ShortestDecimal &d, const char *digits) {
    const int e = d.exponent;
    if (e < 0) {
        out = copy(out, "0.", 2);
        out = fill(out, '0', -e - 1);
        return copy(out, digits, d.count);
    }
    if (d.count <= e + 1) {
        out = copy(out, digits, d.count);
        out = fill(out, '0', e + 1 - d.count);
        return copy(out, ".0", 2);
    }
    out = copy(out, digits, e + 1);
    *out++ = '.';
    return copy(out, digits + e + 1, d.count - (e + 1));
}

const char *non_finite_word(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    return value < 0 ? "-Infinity" : "Infinity";
}

// ---- matching -----------------------------------------------------------------------------------

// Eight digit characters read as one number in a few word operations instead of eight steps
// (most stored numbers have 16 or 17 digits). False when one of the eight is not a digit.
bool read_eight_digits(const char *text, std::uint64_t &value) {
    std::uint64_t word = 0;
    std::memcpy(&word, text, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word); // the first character in the lowest byte
    }
    // Every byte is 0x30 to 0x39 exactly when its high half is 3 and adding 6 leaves it so.
    if ((((word & 0xF0F0F0F0F0F0F0F0) | (((word + 0x0606060606060606) & 0xF0F0F0F0F0F0F0F0) >> 4))) !=
        0x3333333333333333) {
        return false;
    }
    word -= 0x3030303030303030;
    word = word * 10 + (word >> 8);                                      // pairs of digits
    word = (((word & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) + // quadruples, then all eight
            (((word >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
           32;
    value = word;
    return true;
}

// Reads the front of a text piece by piece, in the layout write_shortest_round_trip uses.
class NumberTextMatcher {
public:
    explicit NumberTextMatcher(std::string_view text) : rest_(text) {}

    std::string_view rest() const { return rest_; }

    bool take(std::string_view piece) {
        if (!rest_.starts_with(piece)) {
            return false;
        }
        rest_.remove_prefix(piece.size());
        return true;
    }

    // Adds `count` decimal digits to `value`, as if written after it.
    bool take_digits(int count, std::uint64_t &value) {
        const auto n = static_cast<std::size_t>(count);
        if (rest_.size() < n) {
            return false;
        }
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            std::uint64_t eight = 0;
            if (!read_eight_digits(rest_.data() + i, eight)) {
                return false;
            }
            value = value * 100000000 + eight;
        }
        for (; i < n; ++i) {
            const auto digit = static_cast<unsigned>(rest_[i] - '0');
            if (digit > 9) {
                return false;
            }
            value = value * 10 + digit;
        }
        rest_.remove_prefix(n);
        return true;
    }

    bool take_zeros(int count) {
        std::uint64_t value = 0;
        return take_digits(count, value) && value == 0;
    }

    bool take_exponent_form(const ShortestDecimal &d) {
        std::uint64_t digits = 0;
        if (!take_digits(1, digits) || (d.count > 1 && !(take(".") && take_digits(d.count - 1, digits))) ||
            digits != d.digits || !take("e") || !take(d.exponent < 0 ? "-" : "+")) {
            return false;
        }
        const auto magnitude = static_cast<std::uint64_t>(d.exponent < 0 ? -d.exponent : d.exponent);
        std::uint64_t exponent = 0;
        return take_digits(std::max(2, decimal_digit_count(magnitude)), exponent) && exponent == magnitude;
    }

    bool take_plain_form(const ShortestDecimal &d) {
        const int e = d.exponent;
        std::uint64_t digits = 0;
        bool laid_out = false;
        if (e < 0) {
            laid_out = take("0.") && take_zeros(-e - 1) && take_digits(d.count, digits);
        } else if (d.count <= e + 1) {
            laid_out = take_digits(d.count, digits) && take_zeros(e + 1 - d.count) && take(".0");
        } else {
            laid_out = take_digits(e + 1, digits) && take(".") && take_digits(d.count - (e + 1), digits);
        }
        return laid_out && digits == d.digits;
    }

private:
    std::string_view rest_;
};

} // namespace

char *write_shortest_round_trip(char *out, double value) {
    if (!std::isfinite(value)) {
        const char *word = non_finite_word(value);
        return copy(out, word, static_cast<int>(std::strlen(word)));
    }
    if (std::signbit(value)) {
        *out++ = '-';
    }
    const ShortestDecimal d = shortest_decimal(std::fabs(value));
    char digits[20];
    std::to_chars(digits, digits + sizeof digits, d.digits);
    return uses_exponent_form(d) ? write_exponent_form(out, d, digits) : write_plain_form(out, d, digits);
}

void append_shortest_round_trip(std::string &out, double value) {
    char buffer[kShortestNumberMaxChars];
    out.append(buffer, write_shortest_round_trip(buffer, value));
}

std::string format_shortest_round_trip(double value) {
    std::string out;
    append_shortest_round_trip(out, value);
    return out;
}

bool skip_shortest_round_trip(std::string_view &text, double value) {
    NumberTextMatcher matcher(text);
    bool matched = false;
    if (!std::isfinite(value)) {
        matched = matcher.take(non_finite_word(value));
    } else if (!std::signbit(value) || matcher.take("-")) {
        const ShortestDecimal d = shortest_decimal(std::fabs(value));
        matched = uses_exponent_form(d) ? matcher.take_exponent_form(d) : matcher.take_plain_form(d);
    }
    if (matched) {
        text = matcher.rest();
    }
    return matched;
}

} // namespace velmora
