/*
 * Turns one profile's outline into a display list for the main window's preview. The outline from
 * _build_outline sets one scale and centring offsets through its bounding box. Its points become
 * one polyline, closed with an extra line when its ends differ, and the name text is added last.
 */
#include "gui/canvas/main_preview.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr double kMinimumSpan = 1e-9;
constexpr double kClosingTolerance = 1e-6;
constexpr double kOutlineWidth = 2.0;
constexpr double kNameX = 12.0;
constexpr double kNameY = 12.0;

} // namespace

DisplayList build_main_preview(const AirfoilProfile &profile, int width, int height) {
    const std::vector<Point> outline = _build_outline(profile.upper, profile.lower);
    // An empty list draws nothing, not even the name.
    if (outline.size() < 2 || width < kPreviewMinimumSize || height < kPreviewMinimumSize) {
        return {};
    }
    const auto [min_x, max_x] = std::minmax_element(outline.begin(), outline.end(),
                                                    [](const Point &a, const Point &b) { return a.x < b.x; });
    const auto [min_y, max_y] = std::minmax_element(outline.begin(), outline.end(),
                                                    [](const Point &a, const Point &b) { return a.y < b.y; });
    const double xmin = min_x->x;
    const double ymin = min_y->y;
    // The 1e-9 floor keeps a flat outline from dividing by zero.
    const double span_x = std::max(max_x->x - xmin, kMinimumSpan);
    const double span_y = std::max(max_y->y - ymin, kMinimumSpan);

    const double w = width;
    const double h = height;
    // Example: a 400 x 200 canvas and an outline spanning 1 by 0.1 give min(340, 1400) = 340. The
    // offsets (400 - 340) / 2 = 30 and (200 - 34) / 2 = 83 then centre the drawing.
    const double scale = std::min((w - 2 * kPreviewMargin) / span_x, (h - 2 * kPreviewMargin) / span_y);
    const double offset_x = (w - span_x * scale) / 2.0;
    const double offset_y = (h - span_y * scale) / 2.0;

    PolylinePrimitive polyline{{}, kPreviewOutlineColor, kOutlineWidth};
    polyline.points.reserve(outline.size());
    for (const Point &p : outline) {
        // The canvas's y grows downwards; turn it over so that positive y points up.
        polyline.points.emplace_back(offset_x + (p.x - xmin) * scale, h - (offset_y + (p.y - ymin) * scale));
    }

    DisplayList list;
    // The ends are copied before the polyline is moved into the list, because they are still read
    // after the move.
    const CanvasPoint first = polyline.points.front();
    const CanvasPoint last = polyline.points.back();
    list.emplace_back(std::move(polyline));
    // The closing line is added only when the ends differ by more than 1e-6 pixels in either
    // coordinate, so an outline that already returns to its start gets no extra line.
    if (std::abs(first.first - last.first) > kClosingTolerance ||
        std::abs(first.second - last.second) > kClosingTolerance) {
        list.emplace_back(LinePrimitive{last.first, last.second, first.first, first.second,
                                        kPreviewOutlineColor, kOutlineWidth});
    }
    list.emplace_back(TextPrimitive{kNameX, kNameY, profile.name, kPreviewNameColor, TextAnchor::TopLeft});
    return list;
}

} // namespace velmora
