#pragma once
// DAT coordinate files: an optional name line, then one "x y" pair per line. The reader takes
// files from many sources and editors; the writer produces the plain form other programs expect.

#include "models.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// A file's content cannot make a profile, or a profile cannot make a file. what() is the ready
// Polish message; without one it is the message for too few points.
class DatFormatError : public std::runtime_error {
public:
    DatFormatError();
    explicit DatFormatError(const std::string &message);
};

// The largest DAT file read: far beyond any profile, and refused from its size alone.
inline constexpr std::uintmax_t kLargestDatFile = 64 * 1024 * 1024;

// A profile as read from a DAT file, before the store normalises it.
struct DatFileContent {
    std::string name;
    std::vector<Point> upper;
    std::vector<Point> lower;
    // Lines after the name line that are neither blank nor coordinate lines (headers, comments,
    // damaged lines): the user is told, as a point may be missing.
    std::size_t skipped_line_count = 0;
};

// Reads a whole file. The name is the first line when that line is neither blank nor a
// coordinate line, otherwise the file name without its last extension. Only text is read: a
// file holding NUL bytes or bytes that are not UTF-8 is refused with DatFormatError, as is one
// with fewer than four points. Throws FileIoError when the path is not a regular file, the file
// is larger than kLargestDatFile or cannot be read.
DatFileContent import_dat_file(const std::filesystem::path &path);

// Writes the name line and the outline of the two surfaces, six decimals per value, replacing
// the file in one step. The name is written on one line: each line break inside it (CR LF as
// one) becomes a blank. Throws DatFormatError before anything is written when a coordinate is
// not a finite number, and FileIoError.
void export_dat_file(const std::filesystem::path &path, const std::string &name,
                     const std::vector<Point> &upper, const std::vector<Point> &lower);

// The points of every coordinate line of a text, in order; all other lines are skipped.
std::vector<Point> parse_coordinate_lines(std::string_view text);

// Divides the points of a file at the leading edge (the first point with the smallest x) into
// the upper and the lower list, both in file order. Throws DatFormatError below four points.
std::pair<std::vector<Point>, std::vector<Point>> split_points_upper_lower(const std::vector<Point> &points);

// True when the line, trimmed and with commas read as decimal points, starts with two numbers.
bool _looks_like_numeric_pair(std::string_view line);

} // namespace velmora
