/*
 * Draws the rib settings preview: the profile's outline at the given chord, then, when features
 * are set, the rib contour and spar marks from build_rib, and finally a label with the name and
 * the chord. fit builds one CanvasFrame from the outline's bounds, and every primitive goes
 * through that frame, so the rib and the spar marks share the outline's scale and position. A
 * RibGeometryError from build_rib is caught and its message is returned in problem, with the
 * outline and the label left in the list.
 */
#include "gui/canvas/rib_preview.h"

#include "gui/canvas/outline_bounds.h"
#include "text/numbers.h"

#include <algorithm>

namespace velmora {

namespace {

constexpr double kMargin = 24.0;
constexpr double kMinimumSpan = 1e-9;
constexpr double kOutlineWidth = 1.0;
constexpr double kRibWidth = 2.0;
constexpr double kSparWidth = 1.5;
constexpr double kLabelX = 10.0;
constexpr double kLabelY = 8.0;
constexpr const char *kLabelColor = "#475569";

// Millimetres to canvas pixels: one scale for both axes, the drawing centred, y turned over.
struct CanvasFrame {
    double scale = 1.0;
    double offset_x = 0.0;
    double offset_y = 0.0;
    double min_x = 0.0;
    double min_y = 0.0;
    double height = 0.0;

    CanvasPoint operator()(const Point &p) const {
        return {offset_x + (p.x - min_x) * scale, height - (offset_y + (p.y - min_y) * scale)};
    }
};

CanvasFrame fit(const std::vector<Point> &outline, int width, int height) {
    const OutlineBounds bounds = outline_bounds({&outline});
    const double span_x = std::max(bounds.max_x - bounds.min_x, kMinimumSpan);
    const double span_y = std::max(bounds.max_y - bounds.min_y, kMinimumSpan);
    CanvasFrame frame;
    frame.scale =
        std::max(std::min((width - 2.0 * kMargin) / span_x, (height - 2.0 * kMargin) / span_y), 0.0);
    // Example: a 300 x 200 canvas and an outline spanning 100 by 12 give min(2.52, 12.67) = 2.52,
    // so offset_x = (300 - 252) / 2 = 24.
    frame.offset_x = (width - span_x * frame.scale) / 2.0;
    frame.offset_y = (height - span_y * frame.scale) / 2.0;
    frame.min_x = bounds.min_x;
    frame.min_y = bounds.min_y;
    frame.height = height;
    return frame;
}

// points must not be empty, since front() is read. The first point is appended again so the
// polyline closes.
PolylinePrimitive closed_polyline(const std::vector<Point> &points, const CanvasFrame &frame,
                                  const char *color, double width) {
    PolylinePrimitive polyline{{}, color, width};
    polyline.points.reserve(points.size() + 1);
    for (const Point &p : points) {
        polyline.points.push_back(frame(p));
    }
    polyline.points.push_back(frame(points.front()));
    return polyline;
}

} // namespace

RibPreview build_rib_preview(const AirfoilProfile *profile, double chord_mm, const RibFeatures &features,
                             int width, int height) {
    RibPreview preview;
    // Without a profile the list holds only the centred request text, and problem stays empty.
    if (profile == nullptr) {
        preview.list.emplace_back(TextPrimitive{width / 2.0, height / 2.0, kRibPreviewNoProfileText,
                                                kLabelColor, TextAnchor::Center});
        return preview;
    }
    const RibOutline outline = rib_outline_at_chord(profile->upper, profile->lower, chord_mm);
    // An outline of fewer than two points returns an empty preview with no label.
    if (outline.ring.size() < 2) {
        return preview;
    }
    const CanvasFrame frame = fit(outline.ring, width, height);
    preview.list.emplace_back(closed_polyline(outline.ring, frame, kRibPreviewOutlineColor, kOutlineWidth));
    if (has_rib_features(features)) {
        // The contour and the marks are pushed only after build_rib returns, so a throw leaves
        // just the outline in the list.
        try {
            const RibCut cut = build_rib(outline, chord_mm, features);
            preview.list.emplace_back(closed_polyline(cut.contour, frame, kRibPreviewRibColor, kRibWidth));
            for (const RibSparMark &mark : cut.spar_marks) {
                const auto [x1, y1] = frame(mark.from);
                const auto [x2, y2] = frame(mark.to);
                preview.list.emplace_back(LinePrimitive{x1, y1, x2, y2, kRibPreviewSparColor, kSparWidth});
            }
        } catch (const RibGeometryError &error) {
            preview.problem = error.what();
        }
    }
    // The label is pushed last, also after a failed cut, so it paints over the drawing.
    preview.list.emplace_back(TextPrimitive{kLabelX, kLabelY,
                                            profile->name + " | " + format_trimmed(chord_mm, 2) + " mm",
                                            kLabelColor, TextAnchor::TopLeft});
    return preview;
}

} // namespace velmora
