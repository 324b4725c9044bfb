#pragma once
// Reading back what the PDF writers drew, for the tests: each page's content stream as qpdf
// uncompresses it, its operators, and the stroked paths with their Bezier segments. The tests
// measure the drawing from these numbers, independently of the writer's own arithmetic.

#include "models.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::test {

// The uncompressed content stream of every page, in page order.
std::vector<std::string> pdf_page_contents(const std::filesystem::path &pdf);

// The content's lines that end with one of the operators, in order.
std::vector<std::string> operator_lines(const std::string &content,
                                        const std::vector<std::string> &operators);

// The numbers of one content line, in order.
std::vector<double> numbers_in(const std::string &line);

// One segment of a path: straight (controls equal to its ends) or a cubic Bezier.
struct PathSegment {
    Point from, control1, control2, to;
};

// A stroked path: the stroke grey (the first component of the last RG), how many RG came before
// it (paths drawn under one colour setting share it), and its segments.
struct StrokedPath {
    double grey = 0.0;
    std::size_t colour_setting = 0;
    std::vector<PathSegment> segments;
};

// Every path of the content that is stroked (S), in order.
std::vector<StrokedPath> stroked_paths(const std::string &content);

// The smallest and largest x that the path reaches, from its segments' end points and the
// analytic extremes of its curves.
struct Range {
    double low = 0.0, high = 0.0;
};
Range x_range(const StrokedPath &path);

} // namespace velmora::test
