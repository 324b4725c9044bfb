// The DAT reader on arbitrary text: the line reader and the surface split from the text, and
// the whole-file reader through a scratch file. Nothing crashes, every point is finite, and an
// accepted file gives two surfaces of at least two points and a name without line breaks.

#include "dat_io.h"
#include "fuzz_support.h"
#include "text/unicode_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

namespace {

bool all_finite(const std::vector<Point> &points) {
    for (const Point &p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return false;
        }
    }
    return true;
}

void check_line_reader(std::string_view text) {
    const std::vector<Point> points = parse_coordinate_lines(text);
    fuzz::require(all_finite(points), "every point of a coordinate line is finite");
    try {
        const auto [upper, lower] = split_points_upper_lower(points);
        fuzz::require(upper.size() >= 2 && lower.size() >= 2, "each split surface has two points");
        fuzz::require(upper.size() + lower.size() <= points.size() + 1, "the split shares at most one point");
    } catch (const DatFormatError &) {
        fuzz::require(points.size() < 4, "only fewer than four points are refused");
    }
}

void check_file_reader(std::string_view bytes) {
    static fuzz::ScratchFile file("velmora_dat");
    DatFileContent content;
    try {
        content = import_dat_file(file.write(bytes));
    } catch (const DatFormatError &) {
        return;
    }
    fuzz::require(all_finite(content.upper) && all_finite(content.lower), "every point read is finite");
    fuzz::require(content.upper.size() >= 2 && content.lower.size() >= 2, "each surface has two points");
    fuzz::require(!content.name.empty() && is_valid_utf8(content.name), "the name is non-empty UTF-8");
    for (const char32_t c : decode_utf8_to_code_points(content.name)) {
        fuzz::require(!is_line_break(c), "the name is one line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char *>(data), size);
    check_line_reader(text);
    check_file_reader(text);
    return 0;
}
