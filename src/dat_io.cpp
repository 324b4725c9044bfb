#include "dat_io.h"

#include "file_io.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora {

DatFormatError::DatFormatError() : std::runtime_error("Profil musi zawierac przynajmniej 4 punkty.") {}

DatFormatError::DatFormatError(const std::string &message) : std::runtime_error(message) {}

namespace {

constexpr std::size_t kMinimumPointCount = 4;

// A line that carries a point, with the number of tokens it had: the count line of the
// two-block layout is recognised by holding exactly two.
struct CoordinateLine {
    Point point;
    std::size_t token_count = 0;
};

std::optional<CoordinateLine> read_coordinate_line(std::string_view line) {
    const std::string text = commas_to_points(trim_unicode(line));
    const auto tokens = split_on_unicode_space(text);
    if (tokens.size() < 2) {
        return std::nullopt;
    }
    const auto x = parse_decimal(tokens[0]);
    const auto y = parse_decimal(tokens[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return CoordinateLine{{*x, *y}, tokens.size()};
}

struct CoordinateLines {
    std::vector<CoordinateLine> coordinates;
    std::size_t skipped_non_blank = 0; // lines that carry no point and are not blank
};

CoordinateLines read_coordinate_lines(const std::vector<std::string_view> &lines) {
    CoordinateLines read;
    read.coordinates.reserve(lines.size());
    for (const auto line : lines) {
        if (auto coordinate = read_coordinate_line(line)) {
            read.coordinates.push_back(*coordinate);
        } else if (!trim_unicode(line).empty()) {
            ++read.skipped_non_blank;
        }
    }
    return read;
}

std::vector<Point> points_of(std::vector<CoordinateLine>::const_iterator first,
                             std::vector<CoordinateLine>::const_iterator last) {
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(last - first));
    for (auto it = first; it != last; ++it) {
        points.push_back(it->point);
    }
    return points;
}

// A block count of the two-block layout: an integral value of at least 2 that does not exceed
// the number of coordinate lines available.
std::optional<std::size_t> block_count(double value, std::size_t available) {
    if (value < 2.0 || value > static_cast<double>(available) || value != std::floor(value)) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(value);
}

bool starts_at_smallest_x(const std::vector<Point> &block) {
    return std::all_of(block.begin(), block.end(), [&](const Point &p) { return block.front().x <= p.x; });
}

// Many published files give the point counts of both surfaces on the line after the name
// ("61. 61."), then each surface from the leading to the trailing edge. Read as plain pairs,
// the count line would become a point far off the profile, so the layout is recognised
// strictly: the first coordinate line holds exactly two integral counts, exactly that many
// coordinate lines follow, and each block starts at its own smallest x.
std::optional<std::pair<std::vector<Point>, std::vector<Point>>>
split_two_block_layout(const std::vector<CoordinateLine> &coordinates) {
    if (coordinates.empty() || coordinates.front().token_count != 2) {
        return std::nullopt;
    }
    const std::size_t following = coordinates.size() - 1;
    const auto upper_count = block_count(coordinates.front().point.x, following);
    const auto lower_count = block_count(coordinates.front().point.y, following);
    if (!upper_count || !lower_count || *upper_count + *lower_count != following) {
        return std::nullopt;
    }
    const auto upper_begin = coordinates.begin() + 1;
    const auto lower_begin = upper_begin + static_cast<std::ptrdiff_t>(*upper_count);
    auto upper = points_of(upper_begin, lower_begin);
    auto lower = points_of(lower_begin, coordinates.end());
    if (!starts_at_smallest_x(upper) || !starts_at_smallest_x(lower)) {
        return std::nullopt;
    }
    return std::pair{std::move(upper), std::move(lower)};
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

// The first line, trimmed, when it is the name line.
std::optional<std::string_view> name_line_of(const std::vector<std::string_view> &lines) {
    if (!lines.empty()) {
        const std::string_view first_line = trim_unicode(lines.front());
        if (!first_line.empty() && !_looks_like_numeric_pair(first_line)) {
            return first_line;
        }
    }
    return std::nullopt;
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

} // namespace

DatFileContent import_dat_file(const std::filesystem::path &path) {
    const std::string bytes = read_file_bytes(path, kLargestDatFile);
    refuse_non_text(path, bytes);
    // Some editors start UTF-8 files with a byte-order mark; read as a character it would turn
    // a first coordinate line into a name or hide an invisible character in the name.
    const std::string_view text = strip_utf8_bom(bytes);
    const auto lines = split_lines(text);
    const auto [coordinates, skipped_non_blank] = read_coordinate_lines(lines);
    const auto name_line = name_line_of(lines);

    DatFileContent content;
    content.name = name_line ? std::string(*name_line) : file_stem(path);
    content.skipped_line_count = skipped_non_blank - (name_line ? 1 : 0);
    if (auto blocks = split_two_block_layout(coordinates)) {
        content.upper = std::move(blocks->first);
        content.lower = std::move(blocks->second);
    } else {
        auto [upper, lower] = split_points_upper_lower(points_of(coordinates.begin(), coordinates.end()));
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
    const auto coordinates = read_coordinate_lines(split_lines(text)).coordinates;
    return points_of(coordinates.begin(), coordinates.end());
}

std::pair<std::vector<Point>, std::vector<Point>> split_points_upper_lower(const std::vector<Point> &points) {
    const std::size_t n = points.size();
    if (n < kMinimumPointCount) {
        throw DatFormatError();
    }
    // min_element returns the first of equal elements, which is the leading edge we want.
    const auto leading = std::min_element(points.begin(), points.end(),
                                          [](const Point &a, const Point &b) { return a.x < b.x; });
    const auto k = static_cast<std::size_t>(leading - points.begin());
    const auto at = [&](std::size_t index) { return points.begin() + static_cast<std::ptrdiff_t>(index); };
    if (k == 0 || k == n - 1) {
        // The leading edge at an end of the file tells nothing about where the surfaces meet.
        const std::size_t half = n / 2;
        return {std::vector<Point>(points.begin(), at(half)), std::vector<Point>(at(half), points.end())};
    }
    return {std::vector<Point>(points.begin(), at(k + 1)), std::vector<Point>(at(k), points.end())};
}

bool _looks_like_numeric_pair(std::string_view line) {
    return read_coordinate_line(line).has_value();
}

} // namespace velmora
