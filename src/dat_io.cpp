#include "dat_io.h"

#include "file_io.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

namespace velmora {

DatFormatError::DatFormatError() : std::runtime_error("Profil musi zawierac przynajmniej 4 punkty.") {}

DatFormatError::DatFormatError(const std::string &message) : std::runtime_error(message) {}

namespace {

constexpr std::size_t kMinimumPointCount = 4;

// A token as a number, a comma read as a decimal point. A comma is no white space, so replacing
// it in the token gives what replacing it in the whole line would.
std::optional<double> token_number(std::string_view token) {
    if (token.find(',') == std::string_view::npos) {
        return parse_decimal(token);
    }
    return parse_decimal(commas_to_points(token));
}

// A line that carries a point, and whether it held exactly two tokens: the count line of the
// two-block layout is recognised by that.
struct CoordinateLine {
    Point point;
    bool two_tokens = false;
};

// How lines and tokens are cut: in a text of ASCII bytes alone (nearly every coordinate file)
// by a byte test each, in any other by decoding UTF-8. Both cut an ASCII text the same way.
struct AsciiText {
    static bool is_break(char c) { return (c >= '\n' && c <= '\r') || (c >= '\x1c' && c <= '\x1e'); }
    static bool is_space(char c) { return (c >= '\t' && c <= '\r') || (c >= '\x1c' && c <= ' '); }
    static std::string_view next_line(std::string_view text, std::size_t &at) {
        const std::size_t start = at;
        while (at < text.size() && !is_break(text[at])) {
            ++at;
        }
        const std::string_view line = text.substr(start, at - start);
        if (at < text.size()) {
            const char line_break = text[at++];
            if (line_break == '\r' && at < text.size() && text[at] == '\n') {
                ++at;
            }
        }
        return line;
    }
    static std::string_view next_token(std::string_view text, std::size_t &at) {
        while (at < text.size() && is_space(text[at])) {
            ++at;
        }
        const std::size_t start = at;
        while (at < text.size() && !is_space(text[at])) {
            ++at;
        }
        return text.substr(start, at - start);
    }
    // A plain coordinate line (two numbers, blanks, perhaps more tokens) read at `at` in one pass,
    // `at` moved past its line break. Nothing, and `at` left as it is, for any other line (a
    // comma, a name, a number beyond the doubles), which the token-by-token reading then takes.
    static std::optional<CoordinateLine> read_plain_line(std::string_view text, std::size_t &at) {
        const char *p = text.data() + at;
        const char *const end = text.data() + text.size();
        Point point;
        p = plain_number(skip_blanks(p, end), end, point.x);
        if (p == nullptr) {
            return std::nullopt;
        }
        p = plain_number(skip_blanks(p, end), end, point.y);
        if (p == nullptr) {
            return std::nullopt;
        }
        p = skip_blanks(p, end);
        const bool two_tokens = p == end || is_break(*p);
        while (p < end && !is_break(*p)) {
            ++p;
        }
        if (p < end && *p++ == '\r' && p < end && *p == '\n') {
            ++p;
        }
        at = static_cast<std::size_t>(p - text.data());
        return CoordinateLine{point, two_tokens};
    }
    static const char *skip_blanks(const char *p, const char *end) {
        while (p < end && is_space(*p) && !is_break(*p)) {
            ++p;
        }
        return p;
    }
    // The number at `p` as parse_decimal reads a token, when the token ends where the number
    // does; the end of the number, or null.
    static const char *plain_number(const char *p, const char *end, double &value) {
        const bool negative = p < end && *p == '-';
        if (p < end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (p == end || !((*p >= '0' && *p <= '9') || *p == '.')) {
            return nullptr;
        }
        const auto result = std::from_chars(p, end, value, std::chars_format::general);
        if (result.ec != std::errc{} || (result.ptr != end && !is_space(*result.ptr))) {
            return nullptr;
        }
        if (negative) {
            value = -value;
        }
        return result.ptr;
    }
    static std::string_view trim(std::string_view text) {
        while (!text.empty() && is_space(text.front())) {
            text.remove_prefix(1);
        }
        while (!text.empty() && is_space(text.back())) {
            text.remove_suffix(1);
        }
        return text;
    }
};

struct Utf8Text {
    static std::string_view next_line(std::string_view text, std::size_t &at) {
        return velmora::next_line(text, at);
    }
    static std::string_view next_token(std::string_view text, std::size_t &at) {
        return velmora::next_token(text, at);
    }
    static std::string_view trim(std::string_view text) { return trim_unicode(text); }
    static std::optional<CoordinateLine> read_plain_line(std::string_view, std::size_t &) {
        return std::nullopt;
    }
};

template <typename Text> std::optional<CoordinateLine> read_coordinate_line_of(std::string_view line) {
    std::size_t at = 0;
    const std::string_view first = Text::next_token(line, at);
    const std::string_view second = Text::next_token(line, at);
    if (second.empty()) {
        return std::nullopt;
    }
    const auto x = token_number(first);
    if (!x) {
        return std::nullopt;
    }
    const auto y = token_number(second);
    if (!y) {
        return std::nullopt;
    }
    return CoordinateLine{{*x, *y}, Text::next_token(line, at).empty()};
}

std::optional<CoordinateLine> read_coordinate_line(std::string_view line) {
    return read_coordinate_line_of<Utf8Text>(line);
}

// What one pass over the lines of a file finds.
struct DatLines {
    std::optional<std::string_view> name_line; // the first line, trimmed, when it names the profile
    std::vector<Point> points;                 // of every coordinate line, in order
    bool first_has_two_tokens = false;         // the first coordinate line
    std::size_t skipped_non_blank = 0;         // later lines that carry no point and are not blank
};

// The lines are read one by one, each token taken where it stands: a large file is read without
// a list of its lines or a copy of any of them.
template <typename Text> DatLines read_dat_lines_of(std::string_view text) {
    DatLines read;
    // Room for lines of eight bytes and more ("0.5 0.1" and its line break), the usual; a file of
    // shorter lines grows the list as it goes.
    read.points.reserve(text.size() / 8 + 1);
    std::size_t at = 0;
    const auto add = [&read](const CoordinateLine &coordinate) {
        if (read.points.empty()) {
            read.first_has_two_tokens = coordinate.two_tokens;
        }
        read.points.push_back(coordinate.point);
    };
    for (bool first_line = true; at < text.size(); first_line = false) {
        if (const auto coordinate = Text::read_plain_line(text, at)) {
            add(*coordinate);
            continue;
        }
        const std::string_view line = Text::next_line(text, at);
        if (const auto coordinate = read_coordinate_line_of<Text>(line)) {
            add(*coordinate);
            continue;
        }
        std::size_t token_at = 0;
        if (Text::next_token(line, token_at).empty()) {
            continue; // blank
        }
        if (first_line) {
            read.name_line = Text::trim(line);
        } else {
            ++read.skipped_non_blank;
        }
    }
    return read;
}

bool is_ascii(std::string_view text) {
    std::uint64_t high_bits = 0;
    std::size_t at = 0;
    for (; at + 8 <= text.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + at, sizeof word);
        high_bits |= word;
    }
    for (; at < text.size(); ++at) {
        high_bits |= static_cast<unsigned char>(text[at]);
    }
    return (high_bits & 0x8080808080808080ULL) == 0;
}

DatLines read_dat_lines(std::string_view text) {
    return is_ascii(text) ? read_dat_lines_of<AsciiText>(text) : read_dat_lines_of<Utf8Text>(text);
}

// A block count of the two-block layout: an integral value of at least 2 that does not exceed
// the number of coordinate lines available.
std::optional<std::size_t> block_count(double value, std::size_t available) {
    if (value < 2.0 || value > static_cast<double>(available) || value != std::floor(value)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(value);
}

bool starts_at_smallest_x(std::vector<Point>::const_iterator first, std::vector<Point>::const_iterator last) {
    return std::all_of(first, last, [&](const Point &p) { return first->x <= p.x; });
}

// Many published files give the point counts of both surfaces on the line after the name
// ("61. 61."), then each surface from the leading to the trailing edge. Read as plain pairs,
// the count line would become a point far off the profile, so the layout is recognised
// strictly: the first coordinate line holds exactly two integral counts, exactly that many
// coordinate lines follow, and each block starts at its own smallest x.
std::optional<std::pair<std::vector<Point>, std::vector<Point>>>
split_two_block_layout(const DatLines &read) {
    const std::vector<Point> &points = read.points;
    if (points.empty() || !read.first_has_two_tokens) {
        return std::nullopt;
    }
    const std::size_t following = points.size() - 1;
    const auto upper_count = block_count(points.front().x, following);
    const auto lower_count = block_count(points.front().y, following);
    if (!upper_count || !lower_count || *upper_count + *lower_count != following) {
        return std::nullopt;
    }
    const auto upper_begin = points.begin() + 1;
    const auto lower_begin = upper_begin + static_cast<std::ptrdiff_t>(*upper_count);
    if (!starts_at_smallest_x(upper_begin, lower_begin) || !starts_at_smallest_x(lower_begin, points.end())) {
        return std::nullopt;
    }
    return std::pair{std::vector<Point>(upper_begin, lower_begin),
                     std::vector<Point>(lower_begin, points.end())};
}

// The file name without its last extension; a name whose only dot leads it (".dat") stays whole.
std::string file_stem(const std::filesystem::path &path) {
    const std::string file_name = decode_utf8_dropping_invalid(path.filename().string());
    const auto dot = file_name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == file_name.size()) {
        return file_name;
    }
    return file_name.substr(0, dot);
}

// Only text is taken: a NUL byte marks a binary file (a PDF, an image), and bytes that are not
// UTF-8 would be dropped from the name or the points unseen.
void refuse_non_text(const std::filesystem::path &path, std::string_view bytes) {
    const std::string file = path.filename().string();
    if (bytes.find('\0') != std::string_view::npos) {
        throw DatFormatError("Plik " + decode_utf8_dropping_invalid(file) +
                             " nie jest plikiem tekstowym DAT: zawiera bajty zerowe, jak pliki PDF, obrazy "
                             "lub programy. Wybierz plik DAT ze wspolrzednymi profilu.");
    }
    if (!is_valid_utf8(bytes)) {
        throw DatFormatError("Plik " + decode_utf8_dropping_invalid(file) +
                             " nie jest tekstem UTF-8, wiec nie zostal zaimportowany. Jesli to plik DAT, "
                             "zapisz go w edytorze tekstu z kodowaniem UTF-8 i zaimportuj ponownie.");
    }
}

std::string format_point(const Point &point) {
    return format_fixed(point.x, 6) + " " + format_fixed(point.y, 6);
}

// The name line: trimmed, on one line, "Airfoil" when nothing is left. A line break inside the
// name would start a line that a reader takes for a coordinate line.
std::string name_line(const std::string &name) {
    const std::string_view trimmed = trim_unicode(name);
    if (trimmed.empty()) {
        return "Airfoil";
    }
    const auto parts = split_lines(trimmed);
    std::string line(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        line += ' ';
        line += parts[i];
    }
    return line;
}

void refuse_non_finite_outline(const std::vector<Point> &outline) {
    if (const auto index = find_non_finite_point(outline)) {
        throw DatFormatError(
            "Nie mozna zapisac pliku DAT: punkt " + std::to_string(*index + 1) +
            " obrysu profilu nie ma skonczonych wspolrzednych (x = " + format_fixed(outline[*index].x, 6) +
            ", y = " + format_fixed(outline[*index].y, 6) + ").");
    }
}

// The lists of split_points_upper_lower. The lower list takes the storage of `points` (its first
// points moved off the front), so a large file's points are not copied twice.
std::pair<std::vector<Point>, std::vector<Point>> split_points_in_place(std::vector<Point> points) {
    const std::size_t n = points.size();
    if (n < kMinimumPointCount) {
        throw DatFormatError();
    }
    // min_element returns the first of equal elements, which is the leading edge we want.
    const auto leading = std::min_element(points.begin(), points.end(),
                                          [](const Point &a, const Point &b) { return a.x < b.x; });
    const auto k = static_cast<std::size_t>(leading - points.begin());
    // The leading edge at an end of the file tells nothing about where the surfaces meet: the
    // list is split at the middle, no point shared. Otherwise both lists hold the leading edge.
    const bool at_an_end = k == 0 || k == n - 1;
    const std::size_t upper_end = at_an_end ? n / 2 : k + 1;
    const std::size_t lower_begin = at_an_end ? n / 2 : k;
    std::vector<Point> upper(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(upper_end));
    points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(lower_begin));
    return {std::move(upper), std::move(points)};
}

} // namespace

DatFileContent import_dat_file(const std::filesystem::path &path) {
    DatFileContent content;
    DatLines read;
    {
        const std::string bytes = read_file_bytes(path, kLargestDatFile);
        refuse_non_text(path, bytes);
        // Some editors start UTF-8 files with a byte-order mark; read as a character it would
        // turn a first coordinate line into a name or hide an invisible character in the name.
        read = read_dat_lines(strip_utf8_bom(bytes));
        content.name = read.name_line ? std::string(*read.name_line) : file_stem(path);
        read.name_line.reset(); // it pointed into the bytes, freed here before the points are split
    }
    content.skipped_line_count = read.skipped_non_blank;
    if (auto blocks = split_two_block_layout(read)) {
        content.upper = std::move(blocks->first);
        content.lower = std::move(blocks->second);
    } else {
        auto [upper, lower] = split_points_in_place(std::move(read.points));
        content.upper = std::move(upper);
        content.lower = std::move(lower);
    }
    return content;
}

void export_dat_file(const std::filesystem::path &path, const std::string &name,
                     const std::vector<Point> &upper, const std::vector<Point> &lower) {
    const auto outline = _build_outline(upper, lower);
    refuse_non_finite_outline(outline);
    std::vector<std::string> lines;
    lines.reserve(outline.size() + 1);
    lines.push_back(name_line(name));
    for (const auto &point : outline) {
        lines.push_back(format_point(point));
    }
    write_file_atomically(path, join_lines_native(lines));
}

std::vector<Point> parse_coordinate_lines(std::string_view text) {
    return read_dat_lines(text).points;
}

std::pair<std::vector<Point>, std::vector<Point>> split_points_upper_lower(const std::vector<Point> &points) {
    return split_points_in_place(std::vector<Point>(points));
}

bool _looks_like_numeric_pair(std::string_view line) {
    return read_coordinate_line(line).has_value();
}

} // namespace velmora
