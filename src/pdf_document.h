#pragma once
// A PDF document built in memory: pages of any size, grey strokes and fills, straight and
// Bezier paths, and Helvetica text. It hides the PDF library, turns the library's errors into
// PdfGenerationError and gives the finished file as bytes, so that the writers never leave a
// half-written file behind.
//
// Every document asks viewers to print without scaling (the templates are full size), and
// carries no creation date, so the same drawing always gives the same bytes.

#include "models.h"
#include "pdf_generation_error.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace velmora {

// Millimetres to PDF points. Lengths are converted with this factor and never rounded.
inline constexpr double kPointsPerMm = 72.0 / 25.4;
inline double mm_to_pt(double mm) {
    return mm * kPointsPerMm;
}

// One cubic Bezier segment of a path; it starts where the path stands.
struct CubicSegment {
    Point control1;
    Point control2;
    Point end;
};

enum class TextAlign { Left, Right, Centre };

class PdfDocument {
public:
    // Begins a document with the title (UTF-8) in its information dictionary, its line breaks
    // written as blanks. It has no page until add_page is called.
    explicit PdfDocument(const std::string &title);
    ~PdfDocument();
    PdfDocument(const PdfDocument &) = delete;
    PdfDocument &operator=(const PdfDocument &) = delete;

    // Starts a new page of the given media box; drawing goes to it from now on.
    void add_page(double width_pt, double height_pt);
    std::size_t page_count() const { return page_count_; }

    void set_stroke_rgb(double r, double g, double b);
    void set_fill_rgb(double r, double g, double b);
    void set_line_width(double width_pt);

    void stroke_segment(Point from, Point to);
    void stroke_rectangle(double x, double y, double width, double height);
    void fill_rectangle(double x, double y, double width, double height);
    // One open path from `start` through the segments, stroked.
    void stroke_bezier_path(Point start, const std::vector<CubicSegment> &segments);
    // One closed path of straight joins through the points, stroked.
    void stroke_closed_polyline(const std::vector<Point> &points);

    // Everything drawn from here until end_clip shows only inside the rectangle. Colours, line
    // width and dash set meanwhile are undone by end_clip too.
    void begin_clip(double x, double y, double width, double height);
    void end_clip();

    // Strokes from now on are dashed (`on_pt` drawn, `off_pt` left out), or solid again.
    void set_dash(unsigned on_pt, unsigned off_pt);
    void set_solid_line();

    // Helvetica at `size_pt` in the fill colour, with its baseline at `y`. Left-aligned text
    // starts at x, right-aligned text ends at x, centred text is centred on x, measured with
    // Helvetica's standard widths. Letters outside ASCII are shown when the Central European
    // single-byte encoding holds them (all Polish letters do); a line break shows as a blank,
    // and any other character as "?".
    void draw_text(const std::string &text, double x, double y, double size_pt, TextAlign align);

    // The width in points that draw_text gives the text at that size.
    double text_width(const std::string &text, double size_pt) const;

    // The complete PDF file. It finishes the document: nothing is drawn after it.
    std::string to_bytes();

private:
    struct Library;
    std::string encode_for_font(const std::string &text) const;
    void set_title(const std::string &title);
    void write_path();
    void hand_over_finished_page();
    void write_deflated_pages();
    void throw_if_failed();

    std::unique_ptr<Library> library_;
    std::size_t page_count_ = 0;
    // Byte of the label encoding for the code points U+00A0 to U+02FF, 0 where it has none.
    std::array<unsigned char, 0x300> encoding_{};
};

} // namespace velmora
