// The store's coordinate text: any text either reads or throws CoordinateTextError, and what
// reads is written back and read again as the same doubles, bit for bit.

#include "coordinate_text.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<Point> points;
    try {
        points = _points_from_json(text);
    } catch (const CoordinateTextError &) {
        return 0;
    }
    const std::string written = _points_to_json(points);
    std::vector<Point> again;
    try {
        again = _points_from_json(written);
    } catch (const CoordinateTextError &) {
        fuzz::fail("the written coordinate text reads back");
    }
    fuzz::require(again.size() == points.size(), "the same number of points reads back");
    for (std::size_t i = 0; i < points.size(); ++i) {
        fuzz::require(fuzz::same_double(again[i].x, points[i].x) &&
                          fuzz::same_double(again[i].y, points[i].y),
                      "every coordinate reads back bit for bit");
    }
    fuzz::require(_points_to_json(again) == written, "writing is stable");
    return 0;
}
