/*
 * Builds the editor preview as a display list and keeps what the mouse handlers need from it.
 * draw_edit_preview fits the drawable points of both tables into the canvas and records the
 * transform, the drawn points and the segments between neighbouring rows.
 * EditorPreview::_draw_edit_preview stores these in its fields. The mouse, wheel and pan handlers
 * read those stored values, so they act on the last drawing, and a change of zoom or centre only
 * shows at the next drawing. Hit tests work in canvas pixels, and edits come back in data units
 * through canvas_to_data.
 */
#include "gui/canvas/editor_preview.h"

#include "geometry/segment.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace velmora {

namespace {

constexpr const char *kZeroLineColor = "#dddddd";
constexpr const char *kUpperColor = "#1f4c99";
constexpr const char *kLowerColor = "#a33b3b";
constexpr const char *kSelectedColor = "#f59e0b";
constexpr const char *kEmptyTextColor = "#7a7a7a";
constexpr double kSurfaceLineWidth = 1.6;
constexpr double kPointRadius = 3.0;
constexpr double kSelectedPointRadius = 4.0;
// Each canvas side counts as at least this many pixels, so a collapsed widget still gets a centre
// for the empty text.
constexpr double kMinCanvasSide = 10.0;

struct Extent {
    double min_x, max_x, min_y, max_y;
};

// A point is drawn only when both coordinates are finite. NaN or infinite rows stay in the tables
// but are skipped by the extent, the lines, the circles and the segments.
bool is_drawable(const Point &p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

std::size_t drawable_count(const std::vector<Point> &points) {
    return static_cast<std::size_t>(std::count_if(points.begin(), points.end(), is_drawable));
}

// Over the drawable points only: a row that holds no number (a stored "nan" shown in "Modyfikuj")
// must not take the whole view with it. There are at least two drawable points.
Extent extent_of(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    // Starting at plus and minus HUGE_VAL lets the first drawable point set all four bounds.
    Extent e{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    for (const auto *surface : {&upper, &lower}) {
        for (const Point &p : *surface) {
            if (!is_drawable(p)) {
                continue;
            }
            e.min_x = std::min(e.min_x, p.x);
            e.max_x = std::max(e.max_x, p.x);
            e.min_y = std::min(e.min_y, p.y);
            e.max_y = std::max(e.max_y, p.y);
        }
    }
    return e;
}

void draw_legend(DisplayList &list) {
    list.push_back(TextPrimitive{12.0, 10.0, "Gora", kUpperColor, TextAnchor::TopLeft});
    list.push_back(TextPrimitive{52.0, 10.0, "Dol", kLowerColor, TextAnchor::TopLeft});
}

// The line through the points in table order, broken where a row holds no drawable point.
void draw_surface_lines(DisplayList &list, const std::vector<Point> &points,
                        const std::vector<CanvasPoint> &positions, const std::string &color) {
    std::vector<CanvasPoint> run;
    // A run becomes a polyline only with two or more points, so a drawable row between two
    // undrawable ones shows as a circle with no line.
    const auto flush = [&] {
        if (run.size() >= 2) {
            list.push_back(PolylinePrimitive{run, color, kSurfaceLineWidth});
        }
        run.clear();
    };
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (is_drawable(points[i])) {
            run.push_back(positions[i]);
        } else {
            flush();
        }
    }
    flush();
}

void draw_surface(PreviewDrawing &drawing, Surface surface, const PreviewSurfacePoints &table,
                  const std::string &color) {
    const int count = static_cast<int>(table.points.size());
    // positions gets one entry per row, drawable or not, so positions[i] stays aligned with table
    // row i; the entries of undrawable rows are never read.
    std::vector<CanvasPoint> positions;
    positions.reserve(table.points.size());
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = data_to_canvas(drawing.transform, table.points[i].x, table.points[i].y);
        positions.emplace_back(x, y);
        if (is_drawable(table.points[i])) {
            // The stored index is the row's position in its table, not its position among drawable
            // points, so it serves directly as a TableRow index.
            drawing.draw_points.push_back(PreviewDrawPoint{surface, i, x, y});
        }
    }
    // The surfaces stay two open lines: the preview shows the rows as typed, not the outline.
    draw_surface_lines(drawing.display_list, table.points, positions, color);
    // The circles are pushed after the line so they paint over it; the selected row gets the
    // highlight colour and the larger radius.
    for (int i = 0; i < count; ++i) {
        if (!is_drawable(table.points[i])) {
            continue;
        }
        const bool selected = table.selected_index == i;
        const std::string fill = selected ? std::string(kSelectedColor) : color;
        drawing.display_list.push_back(CirclePrimitive{positions[i].first, positions[i].second,
                                                       selected ? kSelectedPointRadius : kPointRadius, fill,
                                                       fill});
    }
    // A segment exists only between neighbouring rows that are both drawable, so a double click
    // never bridges an undrawable row.
    for (int i = 0; i + 1 < count; ++i) {
        if (!is_drawable(table.points[i]) || !is_drawable(table.points[i + 1])) {
            continue;
        }
        drawing.segments.push_back(PreviewSegment{surface, i, i + 1, positions[i].first, positions[i].second,
                                                  positions[i + 1].first, positions[i + 1].second});
    }
}

} // namespace

CanvasPoint data_to_canvas(const std::optional<PreviewTransform> &transform, double x, double y) {
    if (!transform) {
        return {0.0, 0.0};
    }
    const PreviewTransform &t = *transform;
    // Example: width 300, centre x 0.5 and scale 252 map data x 0 to 150 + (0 - 0.5) * 252 = 24,
    // the left pad. The y term is subtracted because canvas y grows downwards.
    return {t.width / 2.0 + (x - t.center_x) * t.scale, t.height / 2.0 - (y - t.center_y) * t.scale};
}

std::optional<Point> canvas_to_data(const std::optional<PreviewTransform> &transform, double x, double y) {
    if (!transform || std::abs(transform->scale) < 1e-12) {
        return std::nullopt;
    }
    const PreviewTransform &t = *transform;
    // The exact inverse of data_to_canvas: with the values above, canvas x 24 gives 0.5 + (24 -
    // 150) / 252 = 0.
    return Point{t.center_x + (x - t.width / 2.0) / t.scale, t.center_y + (t.height / 2.0 - y) / t.scale};
}

PreviewDrawing draw_edit_preview(const PreviewSurfacePoints &upper, const PreviewSurfacePoints &lower,
                                 double zoom, std::optional<Point> center_data, double width, double height) {
    PreviewDrawing drawing;
    // A centre passed in is kept even when nothing is drawn, so a fixed view survives a table that
    // is briefly empty.
    drawing.center_data = center_data;
    const double w = std::max(width, kMinCanvasSide);
    const double h = std::max(height, kMinCanvasSide);

    // Fewer than two drawable points over both tables gives only the centred empty text and no
    // transform, which also turns off every mouse action.
    if (drawable_count(upper.points) + drawable_count(lower.points) < 2) {
        drawing.display_list.push_back(
            TextPrimitive{w / 2.0, h / 2.0, kPreviewEmptyText, kEmptyTextColor, TextAnchor::Center});
        return drawing;
    }

    const Extent e = extent_of(upper.points, lower.points);
    // The first drawing with enough points fixes the centre at the middle of the extent.
    // _draw_edit_preview stores it, so later drawings keep it until _fit_to_points clears it.
    if (!drawing.center_data) {
        drawing.center_data = Point{(e.min_x + e.max_x) / 2.0, (e.min_y + e.max_y) / 2.0};
    }
    // Without room inside the pads the fit scale would be zero or negative: nothing of the data
    // can be shown, so only the legend is drawn until the canvas grows again.
    if (w <= 2.0 * kPreviewPad || h <= 2.0 * kPreviewPad) {
        draw_legend(drawing.display_list);
        return drawing;
    }

    // The 1e-9 floor keeps points lying on one vertical or horizontal line from dividing by zero.
    const double span_x = std::max(e.max_x - e.min_x, 1e-9);
    const double span_y = std::max(e.max_y - e.min_y, 1e-9);
    // The smaller ratio wins, so both axes share one scale and the whole extent fits inside the
    // pads at zoom 1. Example: a 300 x 200 canvas leaves 252 x 152 pixels, and points spanning 1
    // by 0.2 give min(252, 760) = 252.
    const double fit_scale = std::min((w - 2.0 * kPreviewPad) / span_x, (h - 2.0 * kPreviewPad) / span_y);
    drawing.transform =
        PreviewTransform{fit_scale * zoom, fit_scale, drawing.center_data->x, drawing.center_data->y, w, h};

    // The zero line spans the extent's x range at data y 0, even when y 0 lies outside the view.
    const auto [zx1, zy1] = data_to_canvas(drawing.transform, e.min_x, 0.0);
    const auto [zx2, zy2] = data_to_canvas(drawing.transform, e.max_x, 0.0);
    drawing.display_list.push_back(LinePrimitive{zx1, zy1, zx2, zy2, kZeroLineColor, 1.0});

    // Upper is drawn before lower, so lower draw points and segments come later in the lists and
    // win ties in the nearest-hit searches. The legend is pushed last so it paints over the data.
    draw_surface(drawing, Surface::Upper, upper, kUpperColor);
    draw_surface(drawing, Surface::Lower, lower, kLowerColor);
    draw_legend(drawing.display_list);
    return drawing;
}

DisplayList EditorPreview::_draw_edit_preview(const PreviewSurfacePoints &upper,
                                              const PreviewSurfacePoints &lower, double width,
                                              double height) {
    PreviewDrawing drawing =
        draw_edit_preview(upper, lower, preview_zoom, preview_center_data, width, height);
    // Storing the returned centre is what keeps the view fixed after the first drawing.
    preview_center_data = drawing.center_data;
    preview_transform = drawing.transform;
    preview_draw_points = std::move(drawing.draw_points);
    preview_segments = std::move(drawing.segments);
    return std::move(drawing.display_list);
}

CanvasPoint EditorPreview::_data_to_canvas(double x, double y) const {
    return data_to_canvas(preview_transform, x, y);
}

std::optional<Point> EditorPreview::_canvas_to_data(double x, double y) const {
    return canvas_to_data(preview_transform, x, y);
}

std::optional<PreviewDrawPoint> EditorPreview::_find_nearest_draw_point(double x, double y,
                                                                        double limit) const {
    std::optional<PreviewDrawPoint> best;
    // Starting at the limit and comparing with <= accepts a hit exactly at the limit and lets a
    // later equal distance replace an earlier one.
    double best_distance = limit;
    for (const auto &point : preview_draw_points) {
        const double distance = std::hypot(point.x - x, point.y - y);
        if (distance <= best_distance) {
            best = point;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<PreviewSegment> EditorPreview::_find_nearest_segment(double x, double y, double limit) const {
    std::optional<PreviewSegment> best;
    double best_distance = limit;
    for (const auto &segment : preview_segments) {
        const double distance =
            _distance_point_to_segment(x, y, segment.x1, segment.y1, segment.x2, segment.y2);
        if (distance <= best_distance) {
            best = segment;
            best_distance = distance;
        }
    }
    return best;
}

std::optional<TableRow> EditorPreview::_on_preview_mouse_down(double x, double y) {
    const auto hit = _find_nearest_draw_point(x, y, kPreviewHitLimit);
    if (!hit) {
        // A press that hits nothing clears any grabbed point, so a later drag edits nothing.
        dragged_point.reset();
        return std::nullopt;
    }
    dragged_point = TableRow{hit->surface, hit->index};
    return dragged_point;
}

std::optional<RowEdit> EditorPreview::_on_preview_mouse_drag(double x, double y) const {
    if (!dragged_point) {
        return std::nullopt;
    }
    // Without a transform, or with a near-zero scale, there is no data position and the drag is
    // ignored.
    const auto data = _canvas_to_data(x, y);
    if (!data) {
        return std::nullopt;
    }
    return RowEdit{*dragged_point, *data};
}

std::optional<RowEdit> EditorPreview::_on_preview_double_click(double x, double y) const {
    const auto segment = _find_nearest_segment(x, y, kPreviewHitLimit);
    if (!segment) {
        return std::nullopt;
    }
    const auto data = _canvas_to_data(x, y);
    if (!data) {
        return std::nullopt;
    }
    // The new row takes end_idx, so inserting it there puts it between start_idx and end_idx. The
    // point is the cursor's data position, not its projection onto the segment.
    return RowEdit{TableRow{segment->surface, segment->end_idx}, *data};
}

bool EditorPreview::_on_edit_preview_mousewheel(double x, double y, int delta) {
    // Only the sign of delta matters: each wheel event is one zoom step.
    if (!preview_transform || delta == 0) {
        return false;
    }
    const auto focus = _canvas_to_data(x, y);
    if (!focus) {
        return false;
    }
    const double factor = delta > 0 ? kPreviewZoomStep : 1.0 / kPreviewZoomStep;
    // Because of the clamp, a step at either limit leaves the zoom unchanged but still recentres
    // and returns true.
    preview_zoom = std::clamp(preview_zoom * factor, kPreviewMinZoom, kPreviewMaxZoom);
    // fit_scale comes from the last drawing. The next drawing recomputes it from the points, so
    // the two agree only while the extent and the canvas size stay the same.
    const double new_scale = preview_transform->fit_scale * preview_zoom;
    if (std::abs(new_scale) < 1e-12) {
        return false;
    }
    // Choose the centre so that the data point under the cursor stays under it at the new scale.
    preview_center_data = Point{focus->x - (x - preview_transform->width / 2.0) / new_scale,
                                focus->y + (y - preview_transform->height / 2.0) / new_scale};
    // Example: at width 300, a cursor at x 200 over data x 1 with new scale 100 gives centre x 1 -
    // (200 - 150) / 100 = 0.5, and the next drawing maps data x 1 back to 150 + 0.5 * 100 = 200.
    return true;
}

void EditorPreview::_fit_to_points() {
    // Clearing the centre makes the next draw_edit_preview take the middle of the extent again.
    preview_zoom = 1.0;
    preview_center_data.reset();
}

void EditorPreview::_start_pan(double x, double y) {
    // A pan start only records the anchor; _pan_to does nothing until it is set.
    pan_anchor = CanvasPoint{x, y};
}

bool EditorPreview::_pan_to(double x, double y) {
    // Panning needs a stored transform and a fixed centre, so nothing moves before the first
    // drawing of two points.
    if (!pan_anchor || !preview_transform || !preview_center_data ||
        std::abs(preview_transform->scale) < 1e-12) {
        return false;
    }
    const double scale = preview_transform->scale;
    // Canvas y grows downwards, data y upwards.
    preview_center_data->x -= (x - pan_anchor->first) / scale;
    preview_center_data->y += (y - pan_anchor->second) / scale;
    // The anchor moves to the cursor, so each step adds only the motion since the last one.
    // Example: moving 10 pixels right at scale 100 lowers the centre x by 0.1, so the drawing
    // follows the cursor to the right.
    pan_anchor = CanvasPoint{x, y};
    return true;
}

} // namespace velmora
