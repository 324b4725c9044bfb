#include "coordinate_text.h"

#include "text/numbers.h"
#include "text/shortest_number.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace velmora {

std::string _points_to_json(const std::vector<Point> &points) {
    std::string out;
    _append_points_json(out, points);
    return out;
}

void _append_points_json(std::string &out, const std::vector<Point> &points) {
    // A point of a normalised profile takes 44 characters on average and rarely more than 48.
    out.reserve(out.size() + 2 + points.size() * 48);
    out.push_back('[');
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            out.append(", ");
        }
        out.push_back('[');
        append_shortest_round_trip(out, points[i].x);
        out.append(", ");
        append_shortest_round_trip(out, points[i].y);
        out.push_back(']');
    }
    out.push_back(']');
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A JSON number whose value lies beyond the range of a double, such as 1e400 or 1e-400, reads
// as the double it rounds to: an infinity or a zero of its sign.
double out_of_range_value(std::string_view number) {
    const double magnitude =
        _decimal_magnitude_at_least_one(number) ? std::numeric_limits<double>::infinity() : 0.0;
    return number.front() == '-' ? -magnitude : magnitude;
}

class CoordinateTextReader {
public:
    explicit CoordinateTextReader(std::string_view text) : text_(text) {}

    std::vector<Point> read() {
        std::vector<Point> points;
        // A point of a normalised profile takes about 40 characters; a text of shorter numbers
        // grows the list as it goes.
        points.reserve(text_.size() / 40 + 1);
        skip_whitespace();
        expect('[', "oczekiwano \"[\" na poczatku tablicy punktow");
        skip_whitespace();
        if (!at(']')) {
            while (true) {
                points.push_back(read_pair());
                skip_whitespace();
                if (at(']')) {
                    break;
                }
                expect(',', "oczekiwano \",\" lub \"]\" po punkcie");
                skip_whitespace();
            }
        }
        ++pos_; // the closing bracket
        skip_whitespace();
        if (pos_ != text_.size()) {
            fail("nadmiarowe znaki po tablicy punktow");
        }
        return points;
    }

private:
    Point read_pair() {
        expect('[', "oczekiwano \"[\": punkt musi byc para dwoch liczb");
        skip_whitespace();
        Point point;
        point.x = read_number();
        skip_whitespace();
        expect(',', "oczekiwano \",\": punkt musi byc para dwoch liczb");
        skip_whitespace();
        point.y = read_number();
        skip_whitespace();
        expect(']', "oczekiwano \"]\": punkt musi byc para dokladnie dwoch liczb");
        return point;
    }

    double read_number() {
        const std::size_t start = pos_;
        const bool negative = at('-');
        if (negative) {
            ++pos_;
        }
        if (at('I') && take_word("Infinity")) {
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        if (!negative && at('N') && take_word("NaN")) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        // The number is read by std::from_chars first. It takes a superset of JSON's grammar;
        // where the two could part ("01", "1.", "1.e5", "1e" and the like) the number is read
        // again the strict way, which also finds where the text goes wrong.
        if (pos_ < text_.size() && is_digit(text_[pos_])) {
            double value = 0.0;
            const auto result = std::from_chars(text_.data() + start, text_.data() + text_.size(), value,
                                                std::chars_format::general);
            const auto end = static_cast<std::size_t>(result.ptr - text_.data());
            if (result.ec != std::errc::invalid_argument && reads_as_json_number(pos_, end)) {
                pos_ = end;
                if (result.ec == std::errc::result_out_of_range) {
                    return out_of_range_value(text_.substr(start, pos_ - start));
                }
                return value;
            }
        }
        scan_number_grammar();
        const std::string_view number = text_.substr(start, pos_ - start);
        double value = 0.0;
        const auto result =
            std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            return out_of_range_value(number);
        }
        if (result.ec != std::errc{} || result.ptr != number.data() + number.size()) {
            pos_ = start;
            fail("oczekiwano liczby");
        }
        return value;
    }

    // True when the digits from `digits` to `end`, as std::from_chars took them, are a JSON number
    // that the JSON grammar would end at `end` too: no leading zero, digits after a point, and no
    // exponent left half-written after it.
    bool reads_as_json_number(std::size_t digits, std::size_t end) const {
        std::size_t after_integer = digits;
        while (after_integer < end && is_digit(text_[after_integer])) {
            ++after_integer;
        }
        if (text_[digits] == '0' && after_integer > digits + 1) {
            return false;
        }
        if (after_integer < end && text_[after_integer] == '.' &&
            (after_integer + 1 >= end || !is_digit(text_[after_integer + 1]))) {
            return false;
        }
        return end >= text_.size() || (text_[end] != 'e' && text_[end] != 'E');
    }

    // JSON's number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, without the sign.
    void scan_number_grammar() {
        if (at('0')) {
            ++pos_;
        } else if (pos_ < text_.size() && is_digit(text_[pos_])) {
            skip_digits();
        } else {
            fail("oczekiwano liczby");
        }
        if (at('.')) {
            ++pos_;
            if (skip_digits() == 0) {
                fail("oczekiwano cyfry po kropce dziesietnej");
            }
        }
        if (at('e') || at('E')) {
            ++pos_;
            if (at('+') || at('-')) {
                ++pos_;
            }
            if (skip_digits() == 0) {
                fail("oczekiwano cyfry wykladnika");
            }
        }
    }

    std::size_t skip_digits() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && is_digit(text_[pos_])) {
            ++pos_;
        }
        return pos_ - start;
    }

    bool take_word(std::string_view word) {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    void skip_whitespace() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool at(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    void expect(char c, const char *problem) {
        if (!at(c)) {
            fail(problem);
        }
        ++pos_;
    }

    [[noreturn]] void fail(const std::string &problem) const {
        const std::string where =
            pos_ >= text_.size() ? std::string("na koncu tekstu") : "na pozycji " + std::to_string(pos_ + 1);
        throw CoordinateTextError("Niepoprawny tekst wspolrzednych: " + problem + " (" + where + ").");
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

bool _is_points_json(std::string_view text, const std::vector<Point> &points) {
    // The pieces _append_points_json would write, each compared where it stands.
    const auto take = [&text](std::string_view piece) {
        if (!text.starts_with(piece)) {
            return false;
        }
        text.remove_prefix(piece.size());
        return true;
    };
    if (!take("[")) {
        return false;
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        if ((i > 0 && !take(", ")) || !take("[") || !skip_shortest_round_trip(text, points[i].x) ||
            !take(", ") || !skip_shortest_round_trip(text, points[i].y) || !take("]")) {
            return false;
        }
    }
    return take("]") && text.empty();
}

std::vector<Point> _points_from_json(std::string_view text) {
    return CoordinateTextReader(text).read();
}

} // namespace velmora
