#pragma once
// Points pasted from another program: a table of coordinates as a spreadsheet, a text editor or
// a DAT file gives it, one "x y" pair a line.

#include "models.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace velmora {

// A pasted text that is not a table of points. what() is the ready Polish message, naming the
// first line that does not read.
class PastedPointsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every non-blank line must hold exactly two numbers, separated by blanks, tabs or a semicolon;
// each number reads as a typed field does (a comma is a decimal separator). Blank lines are
// skipped. The whole text is refused when any line does not read or no line holds a point.
std::vector<Point> parse_pasted_points(std::string_view text);

} // namespace velmora
