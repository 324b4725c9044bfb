/*
 * Checks how two profiles are laid over each other for comparison: the shared frame, the outlines,
 * their closing lines and the name labels in the display list. It also checks the dialog that
 * builds that list from two combo boxes. ShownDialog opens the dialog on the three-profile fixture
 * library and exposes its drawing. The preview tests call the drawing functions directly, while
 * the dialog tests go through the widgets and read back the canvas's list.
 */
#include "gui/canvas/compare_preview.h"
#include "gui/canvas/display_list_canvas.h"
#include "gui/dialogs/compare_profiles_dialog.h"

#include "profile_fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace velmora;
using ::testing::ElementsAre;

namespace {

using test::primitives_of;

struct ShownDialog {
    CompareProfilesDialog dialog;
    // The selected id picks the first profile, and nullopt or an unknown id leaves the library
    // order, as the dialog tests below show.
    explicit ShownDialog(std::optional<std::int64_t> selected = std::nullopt)
        : dialog(nullptr, test::abc_library(), selected) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }
    const DisplayList &drawing() const { return dialog.canvas->display_list(); }
};

} // namespace

TEST(ComparePreview, CommonFrameScaleAndOffsetsOnAn800By400Canvas) {
    // Together the two outlines span x 0..1 and y -0.05..0.1. The first is open at the tail,
    // the second ends where it starts.
    const AirfoilProfile open{1, "Open", {{1, 0.1}, {0, 0}}, {{0, 0}, {1, 0}}};
    const AirfoilProfile closed{
        2, "Closed", {{1, 0}, {0.5, 0.05}, {0, -0.05}}, {{0, -0.05}, {0.5, -0.04}, {1, 0}}};

    const CompareFrame frame = compare_frame(_build_outline(open.upper, open.lower),
                                             _build_outline(closed.upper, closed.lower), 800, 400);
    // An x span of 1 against 800 − 2 × 26 pixels gives 748, which is tighter than 348 / 0.15 for
    // the height. So the width sets the scale, and x_offset is the 26-pixel pad.
    EXPECT_DOUBLE_EQ(frame.scale, 748.0);
    EXPECT_DOUBLE_EQ(frame.x_offset, 26.0);
    // The drawing is 0.15 × 748 = 112.2 pixels tall and centred: (400 − 112.2) / 2 = 143.9, the y
    // of the highest point.
    EXPECT_NEAR(frame.y_offset, 143.9, 1e-9);

    const DisplayList drawing = build_compare_preview(&open, &closed, 800, 400);
    const auto lines = primitives_of<PolylinePrimitive>(drawing);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].color, "#1f4c99");
    EXPECT_EQ(lines[1].color, "#dc2626");
    EXPECT_EQ(lines[0].width, 2.0);
    // (0, -0.05) is the second outline's nose; (1, 0.1) the first outline's start.
    EXPECT_NEAR(lines[1].points[2].first, 26.0, 1e-9);
    // 256.1 = 143.9 + 112.2: y grows downward, so the lowest point of the outline sits lowest on
    // the canvas.
    EXPECT_NEAR(lines[1].points[2].second, 256.1, 1e-9);
    EXPECT_NEAR(lines[0].points[0].first, 774.0, 1e-9);
    EXPECT_NEAR(lines[0].points[0].second, 143.9, 1e-9);

    // Only the open outline gets its closing line, in its own colour.
    const auto closing = primitives_of<LinePrimitive>(drawing);
    ASSERT_EQ(closing.size(), 1u);
    EXPECT_EQ(closing[0].color, "#1f4c99");
    EXPECT_EQ(std::make_pair(closing[0].x1, closing[0].y1), lines[0].points.back());
    EXPECT_EQ(std::make_pair(closing[0].x2, closing[0].y2), lines[0].points.front());

    const auto names = primitives_of<TextPrimitive>(drawing);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "Profil 1: Open");
    // Labels sit at x 10, 18 pixels apart, each in the colour of its outline.
    EXPECT_EQ(std::make_pair(names[0].x, names[0].y), std::make_pair(10.0, 10.0));
    EXPECT_EQ(names[0].color, "#1f4c99");
    EXPECT_EQ(names[1].text, "Profil 2: Closed");
    EXPECT_EQ(std::make_pair(names[1].x, names[1].y), std::make_pair(10.0, 28.0));
    EXPECT_EQ(names[1].color, "#dc2626");
}

TEST(ComparePreview, ClosingLineOnlyWhenTheEndsAreMoreThanAMillionthOfAPixelApart) {
    struct Case {
        std::vector<Point> outline;
        std::size_t primitives;
    };
    // The ends are compared axis by axis, not by distance. 0.9e-6 on both axes, about 1.27e-6
    // apart, gets no closing line, while 1.1e-6 on one axis does. Fewer than two points draws
    // nothing at all.
    const Case cases[] = {
        {{{0, 0}, {5, 5}, {0, 0}}, 1},
        {{{0, 0}, {5, 5}, {0.9e-6, -0.9e-6}}, 1},
        {{{0, 0}, {5, 5}, {1.1e-6, 0}}, 2},
        {{{0, 0}, {5, 5}, {0, 1.1e-6}}, 2},
        {{{0, 0}, {5, 5}}, 2},
        {{{3, 3}}, 0},
        {{}, 0},
    };
    for (const Case &c : cases) {
        DisplayList canvas;
        // Scale 1 and no offsets: canvas pixels are the outline's units, y flipped on 100 pixels.
        _draw_outline(canvas, c.outline, 0, 0, 0, 0, 1.0, 100, "#123456", 2);
        EXPECT_EQ(canvas.size(), c.primitives) << c.outline.size() << " points";
    }
}

TEST(ComparePreview, NothingIsDrawnWithoutBothProfilesOrWithoutPoints) {
    const AirfoilProfile a = test::section(1, "A", 0.1);
    const AirfoilProfile empty{2, "Empty", {}, {}};
    EXPECT_TRUE(build_compare_preview(&a, nullptr, 800, 400).empty());
    EXPECT_TRUE(build_compare_preview(nullptr, &a, 800, 400).empty());
    // Two empty profiles give an empty list, without even the name labels.
    EXPECT_TRUE(build_compare_preview(&empty, &empty, 800, 400).empty());
    // One drawable profile beside an empty one is still drawn, with both names.
    EXPECT_EQ(primitives_of<TextPrimitive>(build_compare_preview(&a, &empty, 800, 400)).size(), 2u);
}

TEST(CompareProfilesDialog, OpensWithTheSelectedProfileFirst) {
    struct Case {
        std::optional<std::int64_t> selected;
        const char *first;
        const char *second;
    };
    // Profile 3 opens first, with A, the first other profile, second. No id, or id 42, which is
    // absent from the library, gives A and B.
    for (const Case &c : {Case{3, "C", "A"}, Case{std::nullopt, "A", "B"}, Case{42, "A", "B"}}) {
        ShownDialog shown(c.selected);
        EXPECT_EQ(shown.dialog.first_combo->currentText(), c.first);
        EXPECT_EQ(shown.dialog.second_combo->currentText(), c.second);
        const auto names = primitives_of<TextPrimitive>(shown.drawing());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0].text, std::string("Profil 1: ") + c.first);
        EXPECT_EQ(names[1].text, std::string("Profil 2: ") + c.second);
    }
}

TEST(CompareProfilesDialog, RedrawsOnChoiceAndResizeAndCloses) {
    ShownDialog shown(3);
    auto &dialog = shown.dialog;
    EXPECT_EQ(dialog.windowTitle(), "Porownaj profile");
    EXPECT_EQ(dialog.size(), QSize(920, 460));
    EXPECT_FALSE(dialog.first_combo->isEditable());

    // Changing a combo redraws at once, without any extra event processing.
    dialog.second_combo->setCurrentText("B");
    EXPECT_EQ(primitives_of<TextPrimitive>(shown.drawing())[1].text, "Profil 2: B");

    // The drawing fits the canvas it is on: the frame is centred and the limiting side keeps
    // its 26-pixel pad.
    const auto fits_canvas = [&] {
        double min_x = 1e9, max_x = -1e9;
        for (const auto &line : primitives_of<PolylinePrimitive>(shown.drawing())) {
            for (const auto &[x, y] : line.points) {
                min_x = std::min(min_x, x);
                max_x = std::max(max_x, x);
            }
        }
        EXPECT_NEAR(min_x, 26.0, 1e-9);
        EXPECT_NEAR(max_x, dialog.canvas->width() - 26.0, 1e-9);
    };
    fits_canvas();
    dialog.resize(1300, 600);
    // The resize reaches the canvas through the event loop, and the frame must then use the new
    // width, as the second check requires.
    QApplication::processEvents();
    ASSERT_GT(dialog.canvas->width(), 1000);
    fits_canvas();

    // Closing is checked by visibility, since the dialog is only shown here, not run modally.
    QTest::mouseClick(dialog.close_button, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}
