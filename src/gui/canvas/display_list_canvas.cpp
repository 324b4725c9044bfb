/*
 * A Qt widget that paints a DisplayList and passes mouse and wheel input on to optional callbacks.
 * Each setter replaces its value and asks for a repaint. paintEvent clears to white, shifts the
 * primitives up by the vertical offset, paints them in list order through PrimitivePainter, and
 * then draws the border unshifted. Events arrive as pixel coordinates, and a callback that is left
 * empty means the event is ignored; for the wheel, an empty callback hands the event to the base
 * widget.
 */
#include "gui/canvas/display_list_canvas.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QWheelEvent>

namespace velmora {

namespace {

// Round caps and joins let thick polylines meet at their corners and ends without notches.
QPen pen_for(const std::string &color, double width) {
    QPen pen(QColor(QString::fromStdString(color)));
    pen.setWidthF(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

struct PrimitivePainter {
    QPainter &painter;

    void operator()(const PolylinePrimitive &p) const {
        QPolygonF polygon;
        for (const auto &[x, y] : p.points) {
            polygon << QPointF(x, y);
        }
        painter.setPen(pen_for(p.color, p.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPolyline(polygon);
    }
    void operator()(const LinePrimitive &p) const {
        painter.setPen(pen_for(p.color, p.width));
        painter.drawLine(QPointF(p.x1, p.y1), QPointF(p.x2, p.y2));
    }
    void operator()(const CirclePrimitive &p) const {
        // An empty outline colour falls back to the fill so that the rim matches it; the brush is
        // reset afterwards so that later shapes on the shared painter are not filled.
        painter.setPen(pen_for(p.outline.empty() ? p.fill : p.outline, 1.0));
        painter.setBrush(QColor(QString::fromStdString(p.fill)));
        painter.drawEllipse(QPointF(p.cx, p.cy), p.radius, p.radius);
        painter.setBrush(Qt::NoBrush);
    }
    void operator()(const RectanglePrimitive &p) const {
        painter.setPen(pen_for(p.outline, p.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(p.x1, p.y1), QPointF(p.x2, p.y2)));
    }
    void operator()(const TextPrimitive &p) const {
        painter.setPen(QColor(QString::fromStdString(p.color)));
        const QString text = QString::fromStdString(p.text);
        // Qt draws text from its baseline, so the anchor is converted: TopLeft moves down by the
        // ascent, and Center moves left by half the advance and down by half of ascent minus
        // descent, which puts the glyphs' middle at p.y.
        const QFontMetricsF metrics(painter.font());
        QPointF baseline;
        if (p.anchor == TextAnchor::Center) {
            baseline = QPointF(p.x - metrics.horizontalAdvance(text) / 2.0,
                               p.y + (metrics.ascent() - metrics.descent()) / 2.0);
        } else {
            baseline = QPointF(p.x, p.y + metrics.ascent());
        }
        painter.drawText(baseline, text);
    }
};

} // namespace

DisplayListCanvas::DisplayListCanvas(QWidget *parent) : QWidget(parent) {
    // paintEvent fills the whole rect itself, so Qt can skip erasing the background; without
    // tracking, move events arrive only while a button is held, and that is the only case
    // mouseMoveEvent handles.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(false);
}

void DisplayListCanvas::set_display_list(DisplayList list) {
    list_ = std::move(list);
    update();
}

void DisplayListCanvas::set_vertical_offset(double offset) {
    vertical_offset_ = offset;
    update();
}

void DisplayListCanvas::set_border_color(const QString &color) {
    border_color_ = color;
    update();
}

void DisplayListCanvas::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    // save/restore confines the offset to the primitives, so the border stays on the widget's
    // edges.
    painter.save();
    painter.translate(0.0, -vertical_offset_);
    PrimitivePainter paint_one{painter};
    for (const auto &primitive : list_) {
        std::visit(paint_one, primitive);
    }
    painter.restore();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QColor(border_color_));
    painter.setBrush(Qt::NoBrush);
    // Antialiasing is off for a crisp one-pixel line, and shrinking by one pixel keeps the right
    // and bottom edges inside the widget.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void DisplayListCanvas::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    if (on_resize) {
        on_resize(width(), height());
    }
}

void DisplayListCanvas::mousePressEvent(QMouseEvent *event) {
    const double x = event->position().x(), y = event->position().y();
    // Only left and middle presses are passed on; any other button does nothing.
    if (event->button() == Qt::LeftButton && on_left_press) {
        on_left_press(x, y);
    } else if (event->button() == Qt::MiddleButton && on_middle_press) {
        on_middle_press(x, y);
    }
}

void DisplayListCanvas::mouseMoveEvent(QMouseEvent *event) {
    const double x = event->position().x(), y = event->position().y();
    // Each button is checked on its own, so a drag with both held reaches both callbacks.
    if ((event->buttons() & Qt::LeftButton) && on_left_drag) {
        on_left_drag(x, y);
    }
    if ((event->buttons() & Qt::MiddleButton) && on_middle_drag) {
        on_middle_drag(x, y);
    }
}

void DisplayListCanvas::mouseReleaseEvent(QMouseEvent *event) {
    const double x = event->position().x(), y = event->position().y();
    if (event->button() == Qt::LeftButton && on_left_release) {
        on_left_release(x, y);
    } else if (event->button() == Qt::MiddleButton && on_middle_release) {
        on_middle_release(x, y);
    }
}

void DisplayListCanvas::mouseDoubleClickEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton && on_left_double_click) {
        on_left_double_click(event->position().x(), event->position().y());
    }
}

void DisplayListCanvas::wheelEvent(QWheelEvent *event) {
    if (on_wheel) {
        // Only the vertical angle delta is passed on; accepting the event keeps it from reaching
        // the parent.
        on_wheel(event->position().x(), event->position().y(), event->angleDelta().y());
        event->accept();
    } else {
        QWidget::wheelEvent(event);
    }
}

} // namespace velmora
