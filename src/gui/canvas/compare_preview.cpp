/*
 * Lays two profile outlines over each other on one canvas. compare_frame finds their joint
 * bounding box and one scale that fits it within the pad, _draw_outline maps each outline into
 * pixels with y flipped, and build_compare_preview runs both in that order and then labels the
 * profiles.
 */
#include "gui/canvas/compare_preview.h"

#include "gui/canvas/outline_bounds.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kPad = 26.0;
// A flat or single-point extent would otherwise divide by zero in the scale.
constexpr double kMinSpan = 1e-9;
constexpr double kMinSize = 10.0;
constexpr double kOutlineWidth = 2.0;
constexpr double kClosingTolerance = 1e-6;

} // namespace

CompareFrame compare_frame(const std::vector<Point> &first, const std::vector<Point> &second, double width,
                           double height) {
    const OutlineBounds bounds = outline_bounds({&first, &second});
    const double span_x = std::max(bounds.max_x - bounds.min_x, kMinSpan);
    const double span_y = std::max(bounds.max_y - bounds.min_y, kMinSpan);
    // Taking the smaller axis scale keeps both axes at one scale, and the offsets centre the
    // scaled box; e.g. a 100 x 12 mm box in a 652 x 300 canvas gives min(6, 20.67) = 6, x offset
    // 26, y offset 114.
    const double scale = std::min((width - 2 * kPad) / span_x, (height - 2 * kPad) / span_y);
    return {bounds.min_x, bounds.min_y, scale, (width - span_x * scale) / 2, (height - span_y * scale) / 2};
}

void _draw_outline(DisplayList &canvas, const std::vector<Point> &outline, double min_x, double min_y,
                   double x_offset, double y_offset, double scale, double canvas_height,
                   const std::string &color, double width) {
    if (outline.size() < 2) {
        return;
    }
    PolylinePrimitive line{{}, color, width};
    line.points.reserve(outline.size());
    for (const Point &p : outline) {
        // Points are measured from the joint minimum so that both outlines share one frame, and
        // are subtracted from the canvas height so that y points up.
        line.points.emplace_back(x_offset + (p.x - min_x) * scale,
                                 canvas_height - (y_offset + (p.y - min_y) * scale));
    }
    const CanvasPoint first = line.points.front();
    const CanvasPoint last = line.points.back();
    canvas.push_back(std::move(line));
    // An outline that already ends where it starts gets no closing line, so that join is never
    // drawn twice.
    if (std::fabs(first.first - last.first) > kClosingTolerance ||
        std::fabs(first.second - last.second) > kClosingTolerance) {
        canvas.push_back(LinePrimitive{last.first, last.second, first.first, first.second, color, width});
    }
}

DisplayList build_compare_preview(const AirfoilProfile *first, const AirfoilProfile *second, double width,
                                  double height) {
    DisplayList canvas;
    if (first == nullptr || second == nullptr) {
        return canvas;
    }
    const std::vector<Point> first_outline = _build_outline(first->upper, first->lower);
    const std::vector<Point> second_outline = _build_outline(second->upper, second->lower);
    // One point across both outlines is enough for a frame; an outline of fewer than two points is
    // then left out by _draw_outline.
    if (first_outline.size() + second_outline.size() < 2) {
        return canvas;
    }
    width = std::max(width, kMinSize);
    height = std::max(height, kMinSize);
    const CompareFrame frame = compare_frame(first_outline, second_outline, width, height);
    _draw_outline(canvas, first_outline, frame.min_x, frame.min_y, frame.x_offset, frame.y_offset,
                  frame.scale, height, kCompareFirstColor, kOutlineWidth);
    _draw_outline(canvas, second_outline, frame.min_x, frame.min_y, frame.x_offset, frame.y_offset,
                  frame.scale, height, kCompareSecondColor, kOutlineWidth);
    // The labels sit at fixed pixel positions in each outline's colour and so serve as the legend.
    canvas.push_back(
        TextPrimitive{10, 10, "Profil 1: " + first->name, kCompareFirstColor, TextAnchor::TopLeft});
    canvas.push_back(
        TextPrimitive{10, 28, "Profil 2: " + second->name, kCompareSecondColor, TextAnchor::TopLeft});
    return canvas;
}

} // namespace velmora
