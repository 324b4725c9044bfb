#pragma once
// One small widget that paints any DisplayList and reports its size changes and mouse input
// through plain callbacks, so the owner keeps all drawing logic in pure functions.

#include "gui/canvas/display_list.h"

#include <QWidget>
#include <functional>

namespace velmora {

class DisplayListCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DisplayListCanvas(QWidget *parent = nullptr);

    void set_display_list(DisplayList list);
    const DisplayList &display_list() const { return list_; }
    void clear() { set_display_list({}); }

    // The content is painted shifted up by this many pixels (a scrolled view of a taller drawing).
    void set_vertical_offset(double offset);
    double vertical_offset() const { return vertical_offset_; }

    void set_border_color(const QString &color);

    std::function<void(int width, int height)> on_resize;
    std::function<void(double x, double y)> on_left_press;
    std::function<void(double x, double y)> on_left_drag;
    std::function<void(double x, double y)> on_left_release;
    std::function<void(double x, double y)> on_left_double_click;
    std::function<void(double x, double y, int delta)> on_wheel;
    std::function<void(double x, double y)> on_middle_press;
    std::function<void(double x, double y)> on_middle_drag;
    std::function<void(double x, double y)> on_middle_release;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    DisplayList list_;
    double vertical_offset_ = 0.0;
    QString border_color_ = QStringLiteral("#cccccc");
};

} // namespace velmora
