// The editor preview as pure logic: what it draws for given points and canvas size, its transform,
// its hit tests and its mouse actions, without any widget.
#include "gui/canvas/editor_preview.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <variant>

using namespace velmora;

namespace {

// A canvas of 548 x 400 leaves 500 x 352 pixels inside the pads; with x spanning 0..1 and y within
// -0.1..0.1 one data unit is 500 pixels and x = 0 lands on pixel 24.
constexpr double kWidth = 548;
constexpr double kHeight = 400;

PreviewSurfacePoints upper_points(std::optional<int> selected = std::nullopt) {
    return {{{1.0, 0.0}, {0.6, 0.08}, {0.2, 0.1}, {0.0, 0.0}}, selected};
}

PreviewSurfacePoints lower_points(std::optional<int> selected = std::nullopt) {
    return {{{0.0, 0.0}, {0.5, -0.1}, {1.0, 0.0}}, selected};
}

std::pair<double, double> xy(const Point &p) {
    return {p.x, p.y};
}

std::vector<TextPrimitive> texts_of(const DisplayList &list) {
    std::vector<TextPrimitive> texts;
    for (const auto &primitive : list) {
        if (const auto *text = std::get_if<TextPrimitive>(&primitive)) {
            texts.push_back(*text);
        }
    }
    return texts;
}

// A short description of each primitive, in drawing order: kind and colour.
std::vector<std::string> stacking_of(const DisplayList &list) {
    struct Describe {
        std::string operator()(const PolylinePrimitive &p) const { return "polyline " + p.color; }
        std::string operator()(const LinePrimitive &p) const { return "line " + p.color; }
        std::string operator()(const CirclePrimitive &p) const { return "circle " + p.fill; }
        std::string operator()(const RectanglePrimitive &p) const { return "rectangle " + p.outline; }
        std::string operator()(const TextPrimitive &p) const { return "text " + p.text; }
    };
    std::vector<std::string> out;
    for (const auto &primitive : list) {
        out.push_back(std::visit(Describe{}, primitive));
    }
    return out;
}

} // namespace

TEST(EditorPreviewDrawing, FewerThanTwoPointsShowOnlyTheCentredEmptyText) {
    for (const auto &upper : {PreviewSurfacePoints{}, PreviewSurfacePoints{{{0.3, 0.1}}, 0}}) {
        EditorPreview preview;
        const DisplayList list = preview._draw_edit_preview(upper, {}, 300, 200);
        ASSERT_EQ(list.size(), 1u);
        const auto &text = std::get<TextPrimitive>(list[0]);
        EXPECT_EQ(text.text, "Dodaj punkty w tabelach, aby zobaczyc podglad.");
        EXPECT_EQ(text.color, "#7a7a7a");
        EXPECT_EQ(text.anchor, TextAnchor::Center);
        EXPECT_DOUBLE_EQ(text.x, 150);
        EXPECT_DOUBLE_EQ(text.y, 100);
        EXPECT_FALSE(preview.preview_transform);
        EXPECT_FALSE(preview.preview_center_data);
        EXPECT_TRUE(preview.preview_draw_points.empty());
        EXPECT_FALSE(preview._canvas_to_data(150, 100));
    }
}

TEST(EditorPreviewDrawing, StacksZeroLineSurfacesAndLegendWithTheirColoursAndSizes) {
    EditorPreview preview;
    const DisplayList list = preview._draw_edit_preview(upper_points(2), lower_points(), kWidth, kHeight);

    EXPECT_EQ(stacking_of(list), (std::vector<std::string>{
                                     "line #dddddd", "polyline #1f4c99", "circle #1f4c99", "circle #1f4c99",
                                     "circle #f59e0b", "circle #1f4c99", "polyline #a33b3b", "circle #a33b3b",
                                     "circle #a33b3b", "circle #a33b3b", "text Gora", "text Dol"}));

    const auto &zero_line = std::get<LinePrimitive>(list[0]);
    EXPECT_DOUBLE_EQ(zero_line.width, 1.0);
    EXPECT_EQ(std::make_pair(zero_line.x1, zero_line.y1), std::make_pair(24.0, 200.0));
    EXPECT_EQ(std::make_pair(zero_line.x2, zero_line.y2), std::make_pair(524.0, 200.0));

    const auto &upper_line = std::get<PolylinePrimitive>(list[1]);
    EXPECT_DOUBLE_EQ(upper_line.width, 1.6);
    EXPECT_EQ(upper_line.points, (std::vector<CanvasPoint>{{524, 200}, {324, 160}, {124, 150}, {24, 200}}));

    const auto &plain = std::get<CirclePrimitive>(list[2]);
    const auto &selected = std::get<CirclePrimitive>(list[4]);
    EXPECT_DOUBLE_EQ(plain.radius, 3.0);
    EXPECT_EQ(plain.outline, plain.fill);
    EXPECT_DOUBLE_EQ(selected.radius, 4.0);
    EXPECT_EQ(selected.outline, "#f59e0b");
    EXPECT_EQ(std::make_pair(selected.cx, selected.cy), std::make_pair(124.0, 150.0));

    const auto texts = texts_of(list);
    EXPECT_EQ(std::make_tuple(texts[0].x, texts[0].y, texts[0].color),
              std::make_tuple(12.0, 10.0, "#1f4c99"));
    EXPECT_EQ(std::make_tuple(texts[1].x, texts[1].y, texts[1].color),
              std::make_tuple(52.0, 10.0, "#a33b3b"));
    EXPECT_EQ(texts[0].anchor, TextAnchor::TopLeft);
}

TEST(EditorPreviewDrawing, RecordsPointsAndSegmentsOfBothSurfacesInDrawingOrder) {
    EditorPreview preview;
    preview._draw_edit_preview({{{0.0, 0.0}}, {}}, lower_points(), kWidth, kHeight);

    // A lone upper point is drawn and can be grabbed, but has no segment and no line.
    ASSERT_EQ(preview.preview_draw_points.size(), 4u);
    EXPECT_EQ(preview.preview_draw_points[0].surface, Surface::Upper);
    EXPECT_EQ(preview.preview_draw_points[3].surface, Surface::Lower);
    EXPECT_EQ(preview.preview_draw_points[3].index, 2);
    ASSERT_EQ(preview.preview_segments.size(), 2u);
    const PreviewSegment &last = preview.preview_segments[1];
    EXPECT_EQ(last.surface, Surface::Lower);
    EXPECT_EQ(std::make_pair(last.start_idx, last.end_idx), std::make_pair(1, 2));
    // The extent runs from y = -0.1 to 0 here, so the centre is at y = -0.05.
    EXPECT_EQ(std::make_tuple(last.x1, last.y1, last.x2, last.y2),
              std::make_tuple(274.0, 225.0, 524.0, 175.0));
}

// A row that holds no number (a stored "nan" shown in "Modyfikuj") is left out: the view fits
// the other points, the line breaks around it, and the rows keep their table positions.
TEST(EditorPreviewDrawing, ARowWithoutANumberIsLeftOutAndTheOthersKeepTheirRows) {
    const double nan = std::nan("");
    PreviewSurfacePoints upper = upper_points();
    upper.points[1] = {0.6, nan};
    EditorPreview preview;
    const DisplayList list = preview._draw_edit_preview(upper, lower_points(), kWidth, kHeight);

    // The first row stands alone before the gap, so only the run after it is a line.
    const auto &after_gap = std::get<PolylinePrimitive>(list[1]);
    EXPECT_EQ(after_gap.points, (std::vector<CanvasPoint>{{124, 150}, {24, 200}}));
    std::vector<int> upper_rows;
    for (const auto &point : preview.preview_draw_points) {
        if (point.surface == Surface::Upper) {
            upper_rows.push_back(point.index);
        }
    }
    EXPECT_EQ(upper_rows, (std::vector<int>{0, 2, 3}));
    EXPECT_EQ(preview.preview_segments.front().start_idx, 2);
    EXPECT_EQ(preview.preview_center_data->y, 0.0);
}

TEST(EditorPreviewTransform, FitsTheExtentOnceAndKeepsTheCentreWhenPointsChange) {
    EditorPreview preview;
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);
    ASSERT_TRUE(preview.preview_transform);
    const PreviewTransform first = *preview.preview_transform;
    EXPECT_DOUBLE_EQ(first.fit_scale, 500.0); // min(500 / 1.0, 352 / 0.2)
    EXPECT_DOUBLE_EQ(first.scale, 500.0);
    EXPECT_EQ(std::make_pair(first.center_x, first.center_y), std::make_pair(0.5, 0.0));
    EXPECT_EQ(std::make_pair(first.width, first.height), std::make_pair(kWidth, kHeight));

    const auto data = preview._canvas_to_data(100, 50);
    ASSERT_TRUE(data);
    EXPECT_EQ(preview._data_to_canvas(data->x, data->y), CanvasPoint(100, 50));

    // A point far to the right widens the extent: the scale follows, the centre does not.
    PreviewSurfacePoints wider = upper_points();
    wider.points.insert(wider.points.begin(), Point{3.0, 0.0});
    preview._draw_edit_preview(wider, lower_points(), kWidth, kHeight);
    EXPECT_DOUBLE_EQ(preview.preview_transform->fit_scale, 500.0 / 3.0);
    EXPECT_EQ(xy(*preview.preview_center_data), std::make_pair(0.5, 0.0));
    EXPECT_EQ(preview._data_to_canvas(0.5, 0.0), CanvasPoint(274, 200));

    // A flat set of points: the y span counts as 1e-9, so the x extent alone sets the scale.
    EditorPreview flat;
    flat._draw_edit_preview({{{0.0, 0.2}, {2.0, 0.2}}, {}}, {}, kWidth, kHeight);
    EXPECT_DOUBLE_EQ(flat.preview_transform->fit_scale, 250.0);
}

TEST(EditorPreviewTransform, WithoutATransformMapsToOriginAndBackToNothing) {
    EditorPreview preview;
    EXPECT_EQ(preview._data_to_canvas(0.3, 0.4), CanvasPoint(0, 0));
    EXPECT_FALSE(preview._canvas_to_data(10, 10));
    PreviewTransform zero_scale{1e-13, 1e-13, 0, 0, 100, 100};
    EXPECT_FALSE(canvas_to_data(zero_scale, 10, 10));
}

// A canvas with no room inside the 24 px pads draws only the texts and ignores the mouse until it
// grows again; the zoom and centre survive.
TEST(EditorPreviewSmallCanvas, DrawsOnlyTheTextsAndIgnoresTheMouse) {
    struct Case {
        double width, height;
        bool room;
    };
    for (const Case c : {Case{47, 300, false}, Case{48, 300, false}, Case{300, 48, false}, Case{0, 0, false},
                         Case{-5, 300, false}, Case{49, 49, true}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EditorPreview preview;
        const DisplayList list =
            preview._draw_edit_preview(upper_points(), lower_points(), c.width, c.height);
        if (c.room) {
            EXPECT_TRUE(preview.preview_transform);
            EXPECT_GT(preview.preview_transform->fit_scale, 0.0);
            continue;
        }
        EXPECT_EQ(stacking_of(list), (std::vector<std::string>{"text Gora", "text Dol"}));
        EXPECT_FALSE(preview.preview_transform);
        EXPECT_TRUE(preview.preview_draw_points.empty());
        EXPECT_TRUE(preview.preview_segments.empty());
        EXPECT_FALSE(preview._on_preview_mouse_down(24, 24));
        EXPECT_FALSE(preview._on_preview_double_click(24, 24));
        EXPECT_FALSE(preview._on_edit_preview_mousewheel(24, 24, 120));
        EXPECT_DOUBLE_EQ(preview.preview_zoom, 1.0);
    }

    // The empty text of a tiny canvas sits in the middle of the 10 x 10 minimum.
    EditorPreview empty;
    const auto text = std::get<TextPrimitive>(empty._draw_edit_preview({}, {}, 0, 4).front());
    EXPECT_EQ(std::make_pair(text.x, text.y), std::make_pair(5.0, 5.0));
}

TEST(EditorPreviewSmallCanvas, AGrabbedPointStaysPutWhileTheCanvasIsTooSmall) {
    EditorPreview preview;
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);
    ASSERT_TRUE(preview._on_preview_mouse_down(124, 150));
    preview._draw_edit_preview(upper_points(), lower_points(), 40, 40);
    EXPECT_FALSE(preview._on_preview_mouse_drag(20, 20));
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);
    EXPECT_EQ(xy(*preview.preview_center_data), std::make_pair(0.5, 0.0));
}

TEST(EditorPreviewHitTests, AcceptTheLimitAndLetTheLaterRecordWinTies) {
    EditorPreview preview;
    // Upper row 0 and lower row 2 both sit at (1, 0), canvas (524, 200).
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);

    struct Case {
        const char *what;
        double x, y;
        std::optional<TableRow> expected;
    };
    const Case cases[] = {
        {"exactly 10 px away", 324 + 6, 160 + 8, TableRow{Surface::Upper, 1}},
        {"just beyond 10 px", 324 + 10.5, 160, std::nullopt},
        {"same spot on both surfaces: the lower wins", 524, 200, TableRow{Surface::Lower, 2}},
    };
    for (const auto &c : cases) {
        const auto hit = preview._find_nearest_draw_point(c.x, c.y, 10.0);
        ASSERT_EQ(hit.has_value(), c.expected.has_value()) << c.what;
        if (hit) {
            EXPECT_EQ((TableRow{hit->surface, hit->index}), *c.expected) << c.what;
        }
    }

    // On the middle upper point two segments touch the cursor: the later one, after the point.
    const auto segment = preview._find_nearest_segment(324, 160, 10.0);
    ASSERT_TRUE(segment);
    EXPECT_EQ(segment->surface, Surface::Upper);
    EXPECT_EQ(segment->end_idx, 2);

    // A nearer record wins over a later one; the segment limit is inclusive too.
    preview.preview_draw_points = {{Surface::Upper, 0, 100, 100}, {Surface::Lower, 0, 108, 100}};
    EXPECT_EQ(preview._find_nearest_draw_point(103, 100, 10.0)->surface, Surface::Upper);
    preview.preview_segments = {{Surface::Upper, 0, 1, 0, 100, 200, 100}};
    EXPECT_TRUE(preview._find_nearest_segment(100, 110, 10.0));
    EXPECT_FALSE(preview._find_nearest_segment(100, 110.5, 10.0));
}

TEST(EditorPreviewMouse, PressDragAndDoubleClickNameTheRowAndItsNewPosition) {
    EditorPreview preview;
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);

    EXPECT_EQ(preview._on_preview_mouse_down(330, 160), (TableRow{Surface::Upper, 1}));
    const auto moved = preview._on_preview_mouse_drag(374, 120);
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->row, (TableRow{Surface::Upper, 1}));
    EXPECT_DOUBLE_EQ(moved->point.x, 0.7); // the point jumps to the cursor; the press offset is lost
    EXPECT_DOUBLE_EQ(moved->point.y, 0.16);
    preview._on_preview_mouse_up();
    EXPECT_FALSE(preview.dragged_point);
    EXPECT_FALSE(preview._on_preview_mouse_drag(374, 120));

    // A press beside every point lets go of a grabbed one.
    preview._on_preview_mouse_down(330, 160);
    EXPECT_FALSE(preview._on_preview_mouse_down(300, 300));
    EXPECT_FALSE(preview.dragged_point);

    // Double-click between lower rows 0 and 1 inserts at row 1, at the cursor.
    const auto inserted = preview._on_preview_double_click(149, 225);
    ASSERT_TRUE(inserted);
    EXPECT_EQ(inserted->row, (TableRow{Surface::Lower, 1}));
    EXPECT_DOUBLE_EQ(inserted->point.x, 0.25);
    EXPECT_DOUBLE_EQ(inserted->point.y, -0.05);
    EXPECT_FALSE(preview._on_preview_double_click(274, 20)); // far from every segment
}

TEST(EditorPreviewWheel, IgnoresAZeroDeltaAndAMissingTransform) {
    EditorPreview preview;
    EXPECT_FALSE(preview._on_edit_preview_mousewheel(10, 10, 120));
    preview._draw_edit_preview(upper_points(), lower_points(), kWidth, kHeight);
    EXPECT_FALSE(preview._on_edit_preview_mousewheel(10, 10, 0));
    EXPECT_DOUBLE_EQ(preview.preview_zoom, 1.0);
    EXPECT_TRUE(preview._on_edit_preview_mousewheel(10, 10, 1)); // the size of a step does not matter
    EXPECT_DOUBLE_EQ(preview.preview_zoom, 1.12);
    EXPECT_TRUE(preview._on_edit_preview_mousewheel(10, 10, -960));
    EXPECT_DOUBLE_EQ(preview.preview_zoom, 1.12 * (1.0 / 1.12));
}
