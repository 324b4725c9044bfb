#include "geometry/nesting.h"

#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <numeric>
#include <optional>
#include <set>

namespace velmora {

namespace {

// Width of one skyline column. Parts are placed on column boundaries, so this is also the step
// of their positions along the sheet; across the sheet they are placed exactly.
constexpr double kColumnMm = 0.25;
// Sheets larger than this would make skylines of millions of columns; no sheet of material or
// paper comes near it.
constexpr double kLargestSheetMm = 10000.0;
// First-fit looks at this many of the most recent sheets; older ones are closed and forget their
// skylines, so memory and time stay bounded for series of thousands of parts.
constexpr std::size_t kOpenSheets = 16;
constexpr double kNoMaterial = -std::numeric_limits<double>::infinity();

struct Bounds {
    double min_x = 0.0, max_x = 0.0, min_y = 0.0, max_y = 0.0;
    double length() const { return max_x - min_x; }
    double height() const { return max_y - min_y; }
};

Bounds bounds_of(const std::vector<Point> &outline) {
    Bounds b{outline.front().x, outline.front().x, outline.front().y, outline.front().y};
    for (const Point &p : outline) {
        b.min_x = std::min(b.min_x, p.x);
        b.max_x = std::max(b.max_x, p.x);
        b.min_y = std::min(b.min_y, p.y);
        b.max_y = std::max(b.max_y, p.y);
    }
    return b;
}

// The outline turned (when asked) and moved so that its bounding box starts at (0, 0).
Point to_local(const Point &p, const Bounds &b, bool rotated) {
    return rotated ? Point{b.max_x - p.x, b.max_y - p.y} : Point{p.x - b.min_x, p.y - b.min_y};
}

std::size_t column_count(double length) {
    return std::max<std::size_t>(1, static_cast<std::size_t>(std::ceil(length / kColumnMm - 1e-9)));
}

// The lowest and highest y of the outline's edges within each column: over the whole column,
// so that a column's samples bound every point of the outline that lies in it.
struct ColumnExtremes {
    std::vector<double> lowest;
    std::vector<double> highest;
};

ColumnExtremes column_extremes(const std::vector<Point> &local, std::size_t columns) {
    ColumnExtremes extremes{std::vector<double>(columns, std::numeric_limits<double>::infinity()),
                            std::vector<double>(columns, kNoMaterial)};
    auto column_of = [columns](double x) {
        const double c = std::floor(x / kColumnMm);
        return static_cast<std::size_t>(std::clamp(c, 0.0, static_cast<double>(columns - 1)));
    };
    auto note = [&extremes](std::size_t column, double y) {
        extremes.lowest[column] = std::min(extremes.lowest[column], y);
        extremes.highest[column] = std::max(extremes.highest[column], y);
    };
    for (std::size_t i = 0; i < local.size(); ++i) {
        const Point &a = local[i];
        const Point &b = local[(i + 1) % local.size()]; // the closing edge counts too
        const Point &left = a.x <= b.x ? a : b;
        const Point &right = a.x <= b.x ? b : a;
        const double run = right.x - left.x;
        auto y_at = [&](double x) {
            return run > 0.0 ? left.y + (right.y - left.y) * std::clamp((x - left.x) / run, 0.0, 1.0)
                             : left.y;
        };
        const std::size_t first = column_of(left.x);
        const std::size_t last = column_of(right.x);
        for (std::size_t c = first; c <= last; ++c) {
            const double from = std::max(left.x, static_cast<double>(c) * kColumnMm);
            const double to = std::min(right.x, static_cast<double>(c + 1) * kColumnMm);
            note(c, y_at(from));
            note(c, y_at(to));
            if (run == 0.0) {
                note(c, right.y);
            }
        }
    }
    return extremes;
}

// One orientation of one part.
struct Shape {
    std::vector<Point> local;
    double length = 0.0;
    double height = 0.0;
    std::size_t columns = 0;
    ColumnExtremes extremes;
};

Shape make_shape(const std::vector<Point> &outline, const Bounds &b, bool rotated) {
    Shape shape;
    shape.local.reserve(outline.size());
    for (const Point &p : outline) {
        shape.local.push_back(to_local(p, b, rotated));
    }
    shape.length = b.length();
    shape.height = b.height();
    shape.columns = column_count(shape.length);
    shape.extremes = column_extremes(shape.local, shape.columns);
    return shape;
}

// The top of the shape widened by the gap: for every column from -reach to columns - 1 + reach,
// the highest point that another part's lower edge must clear there. Two columns d apart hold
// points at least (d - 1) column widths apart horizontally, so a point at height y in one
// keeps a point of the other clear when that one lies above y + sqrt(gap^2 - dx^2).
std::vector<double> widened_top(const Shape &shape, double gap, std::size_t reach) {
    const long n = static_cast<long>(shape.columns);
    const long r = static_cast<long>(reach);
    std::vector<double> widened(static_cast<std::size_t>(n + 2 * r), kNoMaterial);
    for (long j = -r; j < n + r; ++j) {
        double top = kNoMaterial;
        for (long i = std::max(0L, j - r); i <= std::min(n - 1, j + r); ++i) {
            const double dx = static_cast<double>(std::max(0L, std::labs(i - j) - 1)) * kColumnMm;
            if (dx > gap || shape.extremes.highest[static_cast<std::size_t>(i)] == kNoMaterial) {
                continue;
            }
            top = std::max(top, shape.extremes.highest[static_cast<std::size_t>(i)] +
                                    std::sqrt(gap * gap - dx * dx));
        }
        widened[static_cast<std::size_t>(j + r)] = top;
    }
    return widened;
}

struct Sheet {
    std::vector<double> skyline; // per column of the usable length; columns start at x = gap
    double lowest = 0.0;         // the skyline's lowest value
    struct Occupied {
        long first_column;
        double length;
    };
    std::vector<Occupied> parts;
};

struct Candidate {
    long first_column = 0;
    double y = 0.0;
    bool rotated = false;
};

class Packer {
public:
    explicit Packer(const NestingOptions &options)
        : options_(options), usable_length_(options.sheet_length_mm - 2.0 * options.gap_mm),
          skyline_columns_(static_cast<std::size_t>(std::ceil(usable_length_ / kColumnMm)) + 2),
          reach_(static_cast<std::size_t>(std::ceil(options.gap_mm / kColumnMm)) + 1) {}

    // Places the part on the first open sheet where it fits, or on a new sheet.
    Placement place(const std::vector<Point> &outline) {
        const Bounds b = bounds_of(outline);
        std::optional<Shape> shapes[2] = {make_shape(outline, b, false), std::nullopt};
        if (options_.allow_rotation) {
            shapes[1] = make_shape(outline, b, true);
        }
        for (std::size_t sheet_index : open_) {
            if (auto found = best_position(sheets_[sheet_index], shapes)) {
                return commit(sheet_index, *found, *shapes[found->rotated ? 1 : 0]);
            }
        }
        const std::size_t sheet_index = open_sheet();
        // A part that passed the size check always fits an empty sheet at its first column.
        const Candidate at =
            best_position(sheets_[sheet_index], shapes).value_or(Candidate{0, options_.gap_mm, false});
        return commit(sheet_index, at, *shapes[at.rotated ? 1 : 0]);
    }

    std::size_t sheet_count() const { return sheets_.size(); }

private:
    std::size_t open_sheet() {
        Sheet sheet;
        sheet.skyline.assign(skyline_columns_, options_.gap_mm);
        sheet.lowest = options_.gap_mm;
        sheets_.push_back(std::move(sheet));
        open_.push_back(sheets_.size() - 1);
        if (open_.size() > kOpenSheets) {
            Sheet &closed = sheets_[open_.front()];
            closed.skyline = {};
            closed.skyline.shrink_to_fit();
            closed.parts = {};
            open_.pop_front();
        }
        return sheets_.size() - 1;
    }

    long last_first_column(double length) const {
        return static_cast<long>(std::floor((usable_length_ - length) / kColumnMm + 1e-9));
    }

    // Positions worth trying: the sheet's two ends, and beside, aligned with and before every
    // part already there. Aligned positions let a turned part nest into the one below it.
    std::set<long> candidate_columns(const Sheet &sheet, double length) const {
        const long last = last_first_column(length);
        std::set<long> columns{0, last};
        const double gap = options_.gap_mm;
        for (const Sheet::Occupied &part : sheet.parts) {
            for (double x : {part.length + gap, 0.0, part.length - length, -gap - length}) {
                const long column = part.first_column + static_cast<long>(std::ceil(x / kColumnMm - 1e-9));
                if (column >= 0 && column <= last) {
                    columns.insert(column);
                }
            }
        }
        return columns;
    }

    // The lowest height at which the shape clears the skyline from this column on, or nothing
    // when it would then stick out of the sheet's top.
    std::optional<double> resting_height(const Sheet &sheet, const Shape &shape, long first_column) const {
        const double highest_allowed = options_.sheet_width_mm - options_.gap_mm - shape.height;
        double y = options_.gap_mm;
        const double *sky = sheet.skyline.data() + first_column;
        const double *lowest = shape.extremes.lowest.data();
        for (std::size_t i = 0; i < shape.columns; ++i) {
            y = std::max(y, sky[i] - lowest[i]);
            if (y > highest_allowed) {
                return std::nullopt;
            }
        }
        return y;
    }

    // Lowest position first, then the one nearest the sheet's start, then unturned.
    std::optional<Candidate> best_position(const Sheet &sheet,
                                           const std::optional<Shape> (&shapes)[2]) const {
        const double room = options_.sheet_width_mm - options_.gap_mm - sheet.lowest;
        if (shapes[0]->height > room) {
            return std::nullopt;
        }
        std::optional<Candidate> best;
        for (long column : candidate_columns(sheet, shapes[0]->length)) {
            for (int turn = 0; turn < 2; ++turn) {
                if (!shapes[turn]) {
                    continue;
                }
                const auto y = resting_height(sheet, *shapes[turn], column);
                if (y && (!best || *y < best->y || (*y == best->y && column < best->first_column))) {
                    best = Candidate{column, *y, turn == 1};
                }
            }
        }
        return best;
    }

    Placement commit(std::size_t sheet_index, const Candidate &at, const Shape &shape) {
        Sheet &sheet = sheets_[sheet_index];
        const std::vector<double> widened = widened_top(shape, options_.gap_mm, reach_);
        const long r = static_cast<long>(reach_);
        for (long j = -r; j < static_cast<long>(shape.columns) + r; ++j) {
            const long column = at.first_column + j;
            if (column >= 0 && column < static_cast<long>(sheet.skyline.size())) {
                double &sky = sheet.skyline[static_cast<std::size_t>(column)];
                sky = std::max(sky, at.y + widened[static_cast<std::size_t>(j + r)]);
            }
        }
        sheet.lowest = *std::min_element(sheet.skyline.begin(), sheet.skyline.end());
        sheet.parts.push_back({at.first_column, shape.length});
        const double x = options_.gap_mm + static_cast<double>(at.first_column) * kColumnMm;
        return Placement{sheet_index, at.rotated, Point{x, at.y}};
    }

    NestingOptions options_;
    double usable_length_;
    std::size_t skyline_columns_;
    std::size_t reach_;
    std::vector<Sheet> sheets_;
    std::deque<std::size_t> open_;
};

bool is_positive_size(double mm) {
    return std::isfinite(mm) && mm > 0.0;
}

void validate_options(const NestingOptions &options) {
    if (!is_positive_size(options.sheet_width_mm) || !is_positive_size(options.sheet_length_mm)) {
        throw NestingError("Szerokosc i dlugosc arkusza musza byc wieksze od 0.");
    }
    if (options.sheet_width_mm > kLargestSheetMm || options.sheet_length_mm > kLargestSheetMm) {
        throw NestingError("Arkusz moze miec najwyzej 10000 mm szerokosci i dlugosci.");
    }
    if (!is_positive_size(options.gap_mm)) {
        throw NestingError("Odstep musi byc wiekszy od 0.");
    }
    if (2.0 * options.gap_mm >= std::min(options.sheet_width_mm, options.sheet_length_mm)) {
        throw NestingError("Odstep " + format_trimmed(options.gap_mm, 3) +
                           " mm od obu krawedzi nie zostawia miejsca na arkuszu.");
    }
}

void validate_outline(const std::vector<Point> &outline) {
    if (outline.size() < 2) {
        throw NestingError("Profil ma za malo punktow do rysowania.");
    }
    for (const Point &p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw NestingError("Profil zawiera liczby, ktorych nie da sie narysowac.");
        }
    }
}

void check_fits_sheet(const std::vector<Point> &outline, std::size_t index, const NestingOptions &options) {
    const Bounds b = bounds_of(outline);
    const double excess_length = b.length() + 2.0 * options.gap_mm - options.sheet_length_mm;
    const double excess_width = b.height() + 2.0 * options.gap_mm - options.sheet_width_mm;
    if (excess_length > 0.0 || excess_width > 0.0) {
        throw PartTooLargeError(index, std::max(0.0, excess_length), std::max(0.0, excess_width));
    }
}

} // namespace

PartTooLargeError::PartTooLargeError(std::size_t index, double excess_length, double excess_width)
    : NestingError("Czesc nr " + std::to_string(index + 1) + " nie miesci sie na arkuszu."),
      part_index(index), excess_length_mm(excess_length), excess_width_mm(excess_width) {}

NestingResult nest_parts(const std::vector<std::vector<Point>> &outlines, const NestingOptions &options) {
    validate_options(options);
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        validate_outline(outlines[i]);
        check_fits_sheet(outlines[i], i, options);
    }

    // Largest first: the big parts settle the sheets and the small ones fill what is left.
    std::vector<std::size_t> order(outlines.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> areas(outlines.size());
    for (std::size_t i = 0; i < outlines.size(); ++i) {
        const Bounds b = bounds_of(outlines[i]);
        areas[i] = b.length() * b.height();
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return areas[a] > areas[b]; });

    Packer packer(options);
    NestingResult result;
    result.placements.resize(outlines.size());
    for (std::size_t index : order) {
        result.placements[index] = packer.place(outlines[index]);
    }
    result.sheet_count = packer.sheet_count();
    return result;
}

std::vector<Point> place_outline(const std::vector<Point> &outline, const Placement &placement) {
    return place_points(outline, outline, placement);
}

std::vector<Point> place_points(const std::vector<Point> &points, const std::vector<Point> &nested_outline,
                                const Placement &placement) {
    if (nested_outline.empty()) {
        return points;
    }
    const Bounds b = bounds_of(nested_outline);
    std::vector<Point> placed;
    placed.reserve(points.size());
    for (const Point &p : points) {
        const Point local = to_local(p, b, placement.rotated);
        placed.push_back({placement.corner.x + local.x, placement.corner.y + local.y});
    }
    return placed;
}

} // namespace velmora
