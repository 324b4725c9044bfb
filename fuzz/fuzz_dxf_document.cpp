// The DXF composer with arbitrary titles, label texts and points: the document is always a
// sequence of code/value line pairs, every code line a bare integer, and no value carries a
// line break of its own.

#include "dxf_export.h"
#include "file_io.h"
#include "fuzz_support.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace velmora;

namespace {

// Every piece must end with kNativeLineEnding, so a document whose last line lacks the ending
// aborts the run instead of being split.
std::vector<std::string_view> lines_of(std::string_view document) {
    std::vector<std::string_view> lines;
    while (!document.empty()) {
        const std::size_t end = document.find(kNativeLineEnding);
        fuzz::require(end != std::string_view::npos, "every line ends with the line ending");
        lines.push_back(document.substr(0, end));
        // The whole ending is skipped, not one character, so a two-character ending leaves nothing
        // of itself at the start of the next line.
        document.remove_prefix(end + kNativeLineEnding.size());
    }
    return lines;
}

// A group code passes as one to four digits: "10" passes, while "", "-1", " 0" and "12345" fail.
bool is_bare_integer(std::string_view line) {
    return !line.empty() && line.size() <= 4 &&
           line.find_first_not_of("0123456789") == std::string_view::npos;
}

// Any double, the non-finite ones included: the composer is handed whatever a profile holds.
double fuzzed_double(FuzzedDataProvider &input) {
    return std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
}

std::vector<Point> fuzzed_points(FuzzedDataProvider &input) {
    // From none to sixteen points, so the composer also meets empty and one-point closed
    // polylines.
    std::vector<Point> points(input.ConsumeIntegralInRange<std::size_t>(0, 16));
    for (Point &p : points) {
        p.x = fuzzed_double(input);
        p.y = fuzzed_double(input);
    }
    return points;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string title = input.ConsumeRandomLengthString(200);
    std::vector<DxfEntity> entities;
    // The loop stops at eight entities or once the bytes are used up, which bounds the work per
    // input.
    while (input.remaining_bytes() > 0 && entities.size() < 8) {
        if (input.ConsumeBool()) {
            const double x = fuzzed_double(input);
            const double y = fuzzed_double(input);
            const double height = fuzzed_double(input);
            // Position and height may be NaN or infinite, and the label may hold CR or LF, so the
            // composer must keep such text off the code and value lines.
            entities.push_back(_dxf_text(x, y, height, input.ConsumeRandomLengthString(200), "LABELS"));
        } else {
            entities.push_back(_dxf_polyline_closed(fuzzed_points(input), "AIRFOIL"));
        }
    }
    const std::string document = _build_dxf_document(title, entities);
    const std::vector<std::string_view> lines = lines_of(document);
    // Each code line is paired with its value; a value split by an embedded line break would shift
    // every later pair and break the count or the integer check.
    fuzz::require(lines.size() % 2 == 0, "the document has an even number of lines");
    for (std::size_t i = 0; i < lines.size(); i += 2) {
        fuzz::require(is_bare_integer(lines[i]), "every code line is a bare integer");
        const std::string_view value = lines[i + 1];
        fuzz::require(value.find_first_of("\r\n") == std::string_view::npos, "no value holds CR or LF");
    }
    fuzz::require(lines.size() >= 2 && lines[lines.size() - 2] == "0" && lines.back() == "EOF",
                  "the document ends with EOF");
    return 0;
}
