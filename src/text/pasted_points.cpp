/*
 * Turns pasted text into points. The text loses a UTF-8 byte order mark and is split into lines.
 * Each line is trimmed and, unless empty, must read as exactly two numbers. The first line that
 * fails stops the whole parse with a PastedPointsError naming it; text with no point at all throws
 * too.
 */
#include "text/pasted_points.h"

#include "text/numbers.h"
#include "text/unicode_text.h"

#include <optional>
#include <string>

namespace velmora {

namespace {

constexpr std::size_t kShownLineBytes = 40;

std::optional<Point> read_pair(std::string_view line) {
    std::string separated(line);
    // Semicolons become blanks before splitting, so "1,5;2" reads as 1.5 and 2. A comma is never a
    // separator, so "1,2" stays one token and is refused.
    for (char &c : separated) {
        if (c == ';') {
            c = ' ';
        }
    }
    const std::vector<std::string_view> tokens = split_on_unicode_space(separated);
    if (tokens.size() != 2) {
        return std::nullopt;
    }
    const auto x = parse_typed_decimal(tokens[0]);
    const auto y = parse_typed_decimal(tokens[1]);
    if (!x || !y) {
        return std::nullopt;
    }
    return Point{*x, *y};
}

} // namespace

std::vector<Point> parse_pasted_points(std::string_view text) {
    std::vector<Point> points;
    const std::vector<std::string_view> lines = split_lines(strip_utf8_bom(text));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = trim_unicode(lines[i]);
        if (line.empty()) {
            continue;
        }
        const auto point = read_pair(line);
        if (!point) {
            // The count i + 1 is one-based and includes skipped blank lines, so it matches the
            // line as pasted.
            throw PastedPointsError("Nie wklejono punktow: wiersz " + std::to_string(i + 1) +
                                    " nie zawiera dwoch liczb X i Y (\"" +
                                    shortened_for_message(line, kShownLineBytes) + "\").");
        }
        points.push_back(*point);
    }
    if (points.empty()) {
        throw PastedPointsError("Nie wklejono punktow: schowek nie zawiera par liczb X i Y.");
    }
    return points;
}

} // namespace velmora
