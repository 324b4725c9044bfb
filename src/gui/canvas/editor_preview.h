#pragma once
// The profile editor's preview: a canvas that shows the points of the two tables and edits them
// with the mouse. Everything here is plain state and pure functions without Qt: the drawing is a
// DisplayList, the mouse handlers only say which table row to select, move or insert, and the
// dialog applies that to its tables, which stay the only place where the points live.

#include "gui/canvas/display_list.h"
#include "models.h"

#include <optional>
#include <vector>

namespace velmora {

enum class Surface { Upper, Lower };

// The record of the last drawing: the scale in pixels per data unit, the scale at zoom 1.0, the
// data point at the canvas centre and the canvas size in pixels.
struct PreviewTransform {
    double scale = 0.0;
    double fit_scale = 0.0;
    double center_x = 0.0;
    double center_y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

// One drawn point: its table, its row position in that table and where it sits on the canvas.
struct PreviewDrawPoint {
    Surface surface = Surface::Upper;
    int index = 0;
    double x = 0.0;
    double y = 0.0;
};

// The line between two neighbouring rows of one table, with its canvas ends.
struct PreviewSegment {
    Surface surface = Surface::Upper;
    int start_idx = 0;
    int end_idx = 0;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

struct TableRow {
    Surface surface = Surface::Upper;
    int index = 0;
    bool operator==(const TableRow &) const = default;
};

// A change that a mouse action asks of a table: put `point` at row `row.index` (moving that row,
// or inserting a new row there).
struct RowEdit {
    TableRow row;
    Point point;
};

// The points of one table in table order, and the position of its first selected row.
struct PreviewSurfacePoints {
    std::vector<Point> points;
    std::optional<int> selected_index;
};

struct PreviewDrawing {
    DisplayList display_list;
    std::optional<PreviewTransform> transform; // empty when no data is drawn
    std::vector<PreviewDrawPoint> draw_points;
    std::vector<PreviewSegment> segments;
    std::optional<Point> center_data; // the view centre, fixed by the first drawing of two points
};

inline constexpr const char *kPreviewEmptyText = "Dodaj punkty w tabelach, aby zobaczyc podglad.";
inline constexpr double kPreviewPad = 24.0;
inline constexpr double kPreviewHitLimit = 10.0;
inline constexpr double kPreviewZoomStep = 1.12;
inline constexpr double kPreviewMinZoom = 0.2;
inline constexpr double kPreviewMaxZoom = 25.0;

// Draws both surfaces on a canvas of width x height pixels (each counted as at least 10) at the
// given zoom about `center_data`, or about the middle of the points when no centre is fixed yet.
// A canvas no larger than the two pads in either direction leaves no room for the data: then only
// the texts are drawn and there is no transform, so the mouse and the wheel do nothing there.
PreviewDrawing draw_edit_preview(const PreviewSurfacePoints &upper, const PreviewSurfacePoints &lower,
                                 double zoom, std::optional<Point> center_data, double width, double height);

// The transform of a drawing: data y grows upwards, canvas y downwards. Without a transform a data
// point maps to (0, 0) and a canvas point to nothing, as it does when the scale is (nearly) zero.
CanvasPoint data_to_canvas(const std::optional<PreviewTransform> &transform, double x, double y);
std::optional<Point> canvas_to_data(const std::optional<PreviewTransform> &transform, double x, double y);

// The preview state the editor keeps for its whole life, and the mouse actions on it.
class EditorPreview {
public:
    double preview_zoom = 1.0;
    std::optional<Point> preview_center_data;
    std::optional<PreviewTransform> preview_transform;
    std::vector<PreviewDrawPoint> preview_draw_points;
    std::vector<PreviewSegment> preview_segments;
    std::optional<TableRow> dragged_point;
    // Where the last pan step left the cursor, while the view is being panned.
    std::optional<CanvasPoint> pan_anchor;

    // Draws anew and keeps the drawing's transform, points and segments for the mouse actions.
    DisplayList _draw_edit_preview(const PreviewSurfacePoints &upper, const PreviewSurfacePoints &lower,
                                   double width, double height);

    CanvasPoint _data_to_canvas(double x, double y) const;
    std::optional<Point> _canvas_to_data(double x, double y) const;

    // The nearest drawn point or segment at most `limit` pixels away. Of two at the same distance
    // the later one wins, so a lower-surface point is taken over an upper one at the same spot.
    std::optional<PreviewDrawPoint> _find_nearest_draw_point(double x, double y, double limit) const;
    std::optional<PreviewSegment> _find_nearest_segment(double x, double y, double limit) const;

    // Left button pressed: grabs the point under the cursor for dragging and gives its row, which
    // the editor selects; a press beside every point lets go of any grabbed point.
    std::optional<TableRow> _on_preview_mouse_down(double x, double y);
    // Left button dragged: where the grabbed point's row moves to (the cursor's data position).
    std::optional<RowEdit> _on_preview_mouse_drag(double x, double y) const;
    void _on_preview_mouse_up() { dragged_point.reset(); }
    // Left button double-clicked: a new row at the cursor's data position, inserted between the
    // two points of the nearest segment.
    std::optional<RowEdit> _on_preview_double_click(double x, double y) const;
    // Wheel turned: one zoom step in or out about the cursor. True when the view must be redrawn.
    bool _on_edit_preview_mousewheel(double x, double y, int delta);

    // Back to zoom 1.0 about the middle of the points: the next drawing fits every point in view.
    void _fit_to_points();
    // Panning (middle button, or left button with Space held): the drawing follows the cursor.
    // A pan step is true when the view must be redrawn; without a transform nothing moves.
    void _start_pan(double x, double y);
    bool _pan_to(double x, double y);
    void _end_pan() { pan_anchor.reset(); }
};

} // namespace velmora
