/*
 * Turns a PDF into numbers the tests can check. qpdf rewrites the file in its QDF form, and each
 * page's content stream is cut out between its page marker and endstream. The stream is then read
 * line by line, each line as operands followed by one operator. stroked_paths replays the path
 * operators to rebuild each stroked path with its stroke grey, and x_range finds that path's
 * horizontal extent from the exact extremes of its cubic pieces.
 */
#include "pdf_reading.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace velmora::test {

std::vector<std::string> pdf_page_contents(const std::filesystem::path &pdf) {
    // The QDF copy is written next to the PDF with .qdf appended to the whole name (a.pdf becomes
    // a.pdf.qdf), so the PDF's folder must be writable.
    const std::filesystem::path qdf = pdf.string() + ".qdf";
    const CommandResult result =
        run_program({"qpdf", "--qdf", "--object-streams=disable", pdf.string(), qdf.string()});
    // A qpdf failure is a non-fatal test failure; reading goes on, and read_file throws if no copy
    // was written.
    EXPECT_EQ(result.exit_code, 0) << "qpdf could not read " << pdf;
    const std::string file = read_file(qdf);
    std::vector<std::string> pages;
    // Pages are found by their numbered QDF markers from 1; the first missing number ends the
    // list.
    for (int page = 1;; ++page) {
        const std::size_t marker = file.find("%% Contents for page " + std::to_string(page) + "\n");
        if (marker == std::string::npos) {
            return pages;
        }
        // Stream data starts right after the 7 characters of "stream\n" and runs to the next
        // endstream.
        const std::size_t begin = file.find("stream\n", marker) + 7;
        pages.push_back(file.substr(begin, file.find("endstream", begin) - begin));
    }
}

std::vector<std::string> operator_lines(const std::string &content,
                                        const std::vector<std::string> &operators) {
    std::vector<std::string> found;
    std::istringstream lines(content);
    std::string line;
    while (std::getline(lines, line)) {
        // The operator is the last space-separated word; a line without a space is taken whole, so
        // a bare S or n still matches.
        const std::string op = line.substr(line.find_last_of(' ') + 1);
        if (std::find(operators.begin(), operators.end(), op) != operators.end()) {
            found.push_back(line);
        }
    }
    return found;
}

// A word counts only when std::stod consumes all of it: in "0.5 0 0 RG" the RG is dropped, and a
// word like 1.5x is skipped rather than read in part.
std::vector<double> numbers_in(const std::string &line) {
    std::vector<double> numbers;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        try {
            std::size_t used = 0;
            const double value = std::stod(word, &used);
            if (used == word.size()) {
                numbers.push_back(value);
            }
        } catch (const std::exception &) {
        }
    }
    return numbers;
}

std::vector<StrokedPath> stroked_paths(const std::string &content) {
    std::vector<StrokedPath> paths;
    StrokedPath current;
    // Only three-operand RG counts, and only its first component is kept as the grey.
    double grey = 0.0;
    std::size_t colour_settings = 0;
    Point pen;
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        const std::string op = line.substr(line.find_last_of(' ') + 1);
        const std::vector<double> v = numbers_in(line);
        if (op == "RG" && v.size() == 3) {
            grey = v[0];
            ++colour_settings;
        } else if (op == "m" && v.size() == 2) {
            pen = {v[0], v[1]};
        } else if (op == "l" && v.size() == 2) {
            // A straight segment uses its ends as controls, so x_range treats it as a cubic whose
            // extremes are its ends.
            current.segments.push_back({pen, pen, {v[0], v[1]}, {v[0], v[1]}});
            pen = {v[0], v[1]};
        } else if (op == "c" && v.size() == 6) {
            current.segments.push_back({pen, {v[0], v[1]}, {v[2], v[3]}, {v[4], v[5]}});
            pen = {v[4], v[5]};
        } else if (op == "S" || op == "s") {
            current.grey = grey;
            current.colour_setting = colour_settings;
            paths.push_back(current);
            // current is reset so the next path starts with no segments.
            current = {};
        } else if (op == "n" || op == "f") {
            // Unstroked or filled paths are dropped so their segments do not join the next stroked
            // path.
            current = {};
        }
    }
    return paths;
}

Range x_range(const StrokedPath &path) {
    // Starts inverted so the first x sets both ends; a path without segments returns it unchanged.
    Range range{1e300, -1e300};
    for (const PathSegment &s : path.segments) {
        const double x0 = s.from.x, x1 = s.control1.x, x2 = s.control2.x, x3 = s.to.x;
        const auto at = [&](double t) {
            const double u = 1 - t;
            return u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3;
        };
        std::vector<double> ts = {0.0, 1.0};
        // The derivative's roots: a t^2 + b t + c = 0 (divided by 3).
        const double a = -x0 + 3 * x1 - 3 * x2 + x3, b = 2 * (x0 - 2 * x1 + x2), c = x1 - x0;
        // With a near zero the derivative is linear: for x 0, 1, 1, 0, a is 0, b is -2 and c is 1,
        // so t is 0.5 and the peak x is 0.75.
        if (std::fabs(a) < 1e-12) {
            if (std::fabs(b) > 1e-12) {
                ts.push_back(-c / b);
            }
        } else if (const double d = b * b - 4 * a * c; d >= 0) {
            ts.push_back((-b + std::sqrt(d)) / (2 * a));
            ts.push_back((-b - std::sqrt(d)) / (2 * a));
        }
        // Ends and roots outside [0, 1] are filtered here.
        for (double t : ts) {
            if (t >= 0 && t <= 1) {
                range.low = std::min(range.low, at(t));
                range.high = std::max(range.high, at(t));
            }
        }
    }
    return range;
}

} // namespace velmora::test
