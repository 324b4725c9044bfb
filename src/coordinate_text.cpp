#include "coordinate_text.h"

#include "text/numbers.h"
#include "text/shortest_number.h"

#include <charconv>
#include <limits>
#include <string_view>
#include <system_error>

namespace velmora {

std::string _points_to_json(const std::vector<Point> &points) {
    std::string out;
    out.reserve(2 + points.size() * 44);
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
    return out;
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
        if (take_word("Infinity")) {
            return negative ? -std::numeric_limits<double>::infinity()
                            : std::numeric_limits<double>::infinity();
        }
        if (!negative && take_word("NaN")) {
            return std::numeric_limits<double>::quiet_NaN();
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

std::vector<Point> _points_from_json(const std::string &text) {
    return CoordinateTextReader(text).read();
}

} // namespace velmora
