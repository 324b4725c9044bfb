#pragma once
// What a canvas shows, as plain data. Each preview is a pure function from its data and the
// canvas size to a DisplayList; DisplayListCanvas paints any list with QPainter. Tests check
// the list itself, with no pixels involved. No Qt here, so benchmarks and tests can use it alone.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

using CanvasPoint = std::pair<double, double>; // pixels, y growing downwards

struct PolylinePrimitive {
    std::vector<CanvasPoint> points;
    std::string color; // "#rrggbb"
    double width = 1.0;
    bool operator==(const PolylinePrimitive &) const = default;
};

struct LinePrimitive {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string color;
    double width = 1.0;
    bool operator==(const LinePrimitive &) const = default;
};

struct CirclePrimitive { // filled, outline in the same colour unless given
    double cx = 0, cy = 0, radius = 0;
    std::string fill;
    std::string outline;
    bool operator==(const CirclePrimitive &) const = default;
};

struct RectanglePrimitive { // stroked, not filled
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::string outline;
    double width = 1.0;
    bool operator==(const RectanglePrimitive &) const = default;
};

enum class TextAnchor { TopLeft, Center };

struct TextPrimitive {
    double x = 0, y = 0;
    std::string text;
    std::string color;
    TextAnchor anchor = TextAnchor::TopLeft;
    bool operator==(const TextPrimitive &) const = default;
};

using Primitive = std::variant<PolylinePrimitive, LinePrimitive, CirclePrimitive, RectanglePrimitive, TextPrimitive>;
using DisplayList = std::vector<Primitive>;

} // namespace velmora
