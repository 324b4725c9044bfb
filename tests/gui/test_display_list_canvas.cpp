/*
 * Checks that the canvas paints a display list onto a white field inside a grey one-pixel border,
 * and that it forwards its size and left clicks to the on_resize and on_left_press callbacks.
 */
#include "gui/canvas/display_list_canvas.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmora;

TEST(DisplayListCanvas, PaintsPrimitivesAndReportsSizeAndMouse) {
    DisplayListCanvas canvas;
    int resized_width = 0;
    canvas.on_resize = [&](int w, int) { resized_width = w; };
    std::vector<std::pair<double, double>> presses;
    canvas.on_left_press = [&](double x, double y) { presses.emplace_back(x, y); };
    canvas.resize(200, 100);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    EXPECT_EQ(resized_width, 200);

    canvas.set_display_list(
        {LinePrimitive{0, 50, 200, 50, "#ff0000", 5.0}, CirclePrimitive{150, 20, 6, "#00ff00", "#00ff00"}});
    const QImage image = canvas.grab().toImage();
    // The 5-pixel red line covers y 50 across the whole width, and the filled circle's centre
    // takes its fill colour.
    EXPECT_EQ(image.pixelColor(100, 50), QColor("#ff0000"));
    EXPECT_EQ(image.pixelColor(150, 20), QColor("#00ff00"));
    EXPECT_EQ(image.pixelColor(100, 80), QColor("#ffffff"));
    EXPECT_EQ(image.pixelColor(0, 0), QColor("#cccccc")); // the 1-pixel border

    QTest::mouseClick(&canvas, Qt::LeftButton, {}, QPoint(30, 40));
    ASSERT_EQ(presses.size(), 1u);
    // The press reaches the callback in widget coordinates, unchanged.
    EXPECT_EQ(presses[0], std::make_pair(30.0, 40.0));
}
