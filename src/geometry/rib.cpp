#include "geometry/rib.h"

#include "text/numbers.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace velmora {

namespace {

namespace cl = ClipperLib;

// Clipper works on integers: 1 unit = 0.1 micrometre. A 10 m chord is 1e8 units, well inside
// the range where Clipper uses its fast 64-bit arithmetic.
constexpr double kUnitsPerMm = 1e4;
// Round joins of the offset surfaces deviate from the true arc by at most this.
constexpr double kArcToleranceMm = 0.001;
// A rib that stops this close to a cut reaches it; gaps narrower than this are not gaps.
constexpr double kReachToleranceMm = 0.001;

cl::cInt to_units(double mm) {
    return static_cast<cl::cInt>(std::llround(mm * kUnitsPerMm));
}

double to_mm(cl::cInt units) {
    return static_cast<double>(units) / kUnitsPerMm;
}

// Clipper sweeps its scan line along y. A rib is long and flat, and a scan line across the
// chord would meet nearly every edge of a sheeting band (the sweep turns quadratic), so the
// chord is laid along Clipper's y axis: x and y trade places on the way in and out.
cl::IntPoint to_int_point(const Point &p) {
    return {to_units(p.y), to_units(p.x)};
}

Point to_point(const cl::IntPoint &p) {
    return {to_mm(p.Y), to_mm(p.X)};
}

cl::Path to_path(const std::vector<Point> &points) {
    cl::Path path;
    path.reserve(points.size());
    for (const Point &p : points) {
        path.push_back(to_int_point(p));
    }
    return path;
}

std::vector<Point> to_points(const cl::Path &path) {
    std::vector<Point> points;
    points.reserve(path.size());
    for (const cl::IntPoint &p : path) {
        points.push_back(to_point(p));
    }
    return points;
}

cl::Path rectangle(double x0, double y0, double x1, double y1) {
    return to_path({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

cl::Paths combine(const cl::Paths &subject, const cl::Paths &clip, cl::ClipType type) {
    cl::Clipper clipper;
    clipper.AddPaths(subject, cl::ptSubject, true);
    clipper.AddPaths(clip, cl::ptClip, true);
    cl::Paths result;
    clipper.Execute(type, result, cl::pftNonZero, cl::pftNonZero);
    return result;
}

struct Frame {
    double chord_mm = 0.0;
    double le_cut = 0.0;
    double te_cut = 0.0;
    double y_low = 0.0; // far below and above everything, for the cutting rectangles
    double y_high = 0.0;
};

// The parts of a surface that can reach into [from_x, to_x] with a band of that thickness: every
// join with an end within the interval widened by the thickness, or crossing it, in runs.
std::vector<std::vector<Point>> surface_runs_near(const std::vector<Point> &surface, double from_x,
                                                  double to_x, double thickness_mm) {
    const double low = from_x - thickness_mm - kReachToleranceMm;
    const double high = to_x + thickness_mm + kReachToleranceMm;
    std::vector<std::vector<Point>> runs;
    bool in_run = false;
    for (std::size_t i = 0; i + 1 < surface.size(); ++i) {
        const Point &a = surface[i];
        const Point &b = surface[i + 1];
        const bool near = std::max(a.x, b.x) >= low && std::min(a.x, b.x) <= high;
        if (!near) {
            in_run = false;
            continue;
        }
        if (!in_run) {
            runs.push_back({a});
            in_run = true;
        }
        runs.back().push_back(b);
    }
    return runs;
}

// The band of width 2 x thickness around the surface, cut to [from_x, to_x] with straight steps
// across the chord; the band's own ends are cut square to the surface. Only its inner half
// matters: the outer half lies outside the outline. Only the part of the surface near the
// interval is offset, so a short range costs little on a long, finely drawn outline.
cl::Paths band_along(const std::vector<Point> &surface, double thickness_mm, double from_x, double to_x,
                     const Frame &frame) {
    if (!(thickness_mm > 0.0) || !(to_x > from_x)) {
        return {};
    }
    cl::ClipperOffset offset(2.0, kArcToleranceMm * kUnitsPerMm);
    for (const std::vector<Point> &run : surface_runs_near(surface, from_x, to_x, thickness_mm)) {
        offset.AddPath(to_path(run), cl::jtRound, cl::etOpenButt);
    }
    cl::Paths band;
    offset.Execute(band, thickness_mm * kUnitsPerMm);
    return combine(band, {rectangle(from_x, frame.y_low, to_x, frame.y_high)}, cl::ctIntersection);
}

// The rib as separate pieces, each an outer contour in mm; holes (which no feature makes) are
// not pieces.
struct Piece {
    std::vector<Point> contour;
    double min_x = 0.0;
    double max_x = 0.0;
};

std::vector<Piece> pieces_of(const cl::Paths &paths) {
    std::vector<Piece> pieces;
    for (const cl::Path &path : paths) {
        if (!cl::Orientation(path)) {
            continue;
        }
        Piece piece{to_points(path), 0.0, 0.0};
        const auto [left, right] =
            std::minmax_element(piece.contour.begin(), piece.contour.end(),
                                [](const Point &a, const Point &b) { return a.x < b.x; });
        piece.min_x = left->x;
        piece.max_x = right->x;
        pieces.push_back(std::move(piece));
    }
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.min_x < b.min_x; });
    return pieces;
}

// Where a vertical line at x crosses the polygons' edges, as heights. An edge counts from its
// left end up to but not including its right end, so a vertex is counted once and an edge along
// the line not at all.
std::vector<double> crossings_at(const std::vector<std::vector<Point>> &polygons, double x) {
    std::vector<double> heights;
    for (const std::vector<Point> &polygon : polygons) {
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const Point &a = polygon[i];
            const Point &b = polygon[(i + 1) % polygon.size()];
            if ((a.x <= x && x < b.x) || (b.x <= x && x < a.x)) {
                heights.push_back(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x));
            }
        }
    }
    std::sort(heights.begin(), heights.end());
    return heights;
}

// --- Texts of the messages --------------------------------------------------------------------

std::string mm_text(double value) {
    return format_fixed(value, 2);
}

const char *face_adjective(RibFace face) {
    return face == RibFace::Top ? "gorny" : "dolny";
}

std::string spar_name(std::size_t index, const RibSpar &spar) {
    return "Dzwigar " + std::to_string(index + 1) + " (" + face_adjective(spar.face) + ", " +
           format_trimmed(spar.position, 3) + (spar.position_in_percent ? " %" : " mm") + ")";
}

std::string at_chord(double chord_mm) {
    return " przy cieciwie " + mm_text(chord_mm) + " mm";
}

bool is_size(double value) {
    return std::isfinite(value) && value >= 0.0;
}

void check_sheeting(const RibSheeting &sheeting, const char *name) {
    if (!is_size(sheeting.thickness_mm)) {
        throw RibGeometryError(std::string(name) + ": grubosc musi byc liczba nie mniejsza od 0 (podano " +
                               format_trimmed(sheeting.thickness_mm, 3) + ").");
    }
    if (sheeting.thickness_mm == 0.0) {
        return;
    }
    const double from = sheeting.from_percent;
    const double to = sheeting.to_percent;
    if (!(std::isfinite(from) && std::isfinite(to) && from >= 0.0 && to <= 100.0 && from < to)) {
        throw RibGeometryError(std::string(name) + ": zakres od " + format_trimmed(from, 3) + " do " +
                               format_trimmed(to, 3) +
                               " % jest bledny (poczatek przed koncem, oba od 0 do 100 %).");
    }
}

void check_stock(double stock_mm, const char *name) {
    if (!is_size(stock_mm)) {
        throw RibGeometryError(std::string(name) + ": wymiar musi byc liczba nie mniejsza od 0 mm (podano " +
                               format_trimmed(stock_mm, 3) + ").");
    }
}

void check_spar(std::size_t index, const RibSpar &spar) {
    const std::string name = "Dzwigar " + std::to_string(index + 1);
    if (!std::isfinite(spar.position) || spar.position < 0.0) {
        throw RibGeometryError(name + ": polozenie musi byc liczba nie mniejsza od 0 (podano " +
                               format_trimmed(spar.position, 3) + ").");
    }
    if (!(std::isfinite(spar.width_mm) && spar.width_mm > 0.0)) {
        throw RibGeometryError(name + ": szerokosc musi byc wieksza od 0 mm (podano " +
                               format_trimmed(spar.width_mm, 3) + ").");
    }
    if (!(std::isfinite(spar.depth_mm) && spar.depth_mm > 0.0)) {
        throw RibGeometryError(name + ": glebokosc musi byc wieksza od 0 mm (podano " +
                               format_trimmed(spar.depth_mm, 3) + ").");
    }
}

// --- The cut, step by step ------------------------------------------------------------------

bool sheeting_covers(const RibSheeting &sheeting, double chord_mm, double x) {
    return sheeting.thickness_mm > 0.0 && x >= sheeting.from_percent * chord_mm / 100.0 - kReachToleranceMm &&
           x <= sheeting.to_percent * chord_mm / 100.0 + kReachToleranceMm;
}

// "Poszycie gorne", "Poszycie dolne" or both, for the sheeting that covers x; with the verb.
std::string sheeting_subject(const RibFeatures &features, double chord_mm, double x) {
    const bool top = sheeting_covers(features.top_sheeting, chord_mm, x);
    const bool bottom = sheeting_covers(features.bottom_sheeting, chord_mm, x);
    if (top && bottom) {
        return "Poszycie gorne i dolne sa grubsze";
    }
    if (bottom) {
        return "Poszycie dolne jest grubsze";
    }
    return "Poszycie gorne jest grubsze";
}

cl::Paths sheeted(const cl::Paths &rib, const RibOutline &outline, const RibFeatures &features,
                  const Frame &frame) {
    cl::Paths bands;
    for (const auto &[sheeting, surface] : {std::pair{&features.top_sheeting, outline.top()},
                                            std::pair{&features.bottom_sheeting, outline.bottom()}}) {
        // Within its range and between the cuts: the rest of the band is cut away anyway.
        const double from_x = std::max(sheeting->from_percent * frame.chord_mm / 100.0, frame.le_cut);
        const double to_x = std::min(sheeting->to_percent * frame.chord_mm / 100.0, frame.te_cut);
        const cl::Paths band = band_along(surface, sheeting->thickness_mm, from_x, to_x, frame);
        bands.insert(bands.end(), band.begin(), band.end());
    }
    return bands.empty() ? rib : combine(rib, bands, cl::ctDifference);
}

// The sheeting must leave rib everywhere between the two cuts, in one piece.
void check_sheeted(const std::vector<Piece> &pieces, const RibFeatures &features, const Frame &frame) {
    double reached = frame.le_cut;
    for (const Piece &piece : pieces) {
        if (piece.min_x > reached + kReachToleranceMm) {
            break;
        }
        reached = std::max(reached, piece.max_x);
    }
    if (reached < frame.te_cut - kReachToleranceMm) {
        double gap_end = frame.te_cut;
        for (const Piece &piece : pieces) {
            if (piece.min_x > reached + kReachToleranceMm) {
                gap_end = piece.min_x;
                break;
            }
        }
        throw RibGeometryError(sheeting_subject(features, frame.chord_mm, (reached + gap_end) / 2.0) +
                               " niz profil od " + mm_text(reached) + " do " + mm_text(gap_end) +
                               " mm cieciwy" + at_chord(frame.chord_mm) + ".");
    }
    if (pieces.size() > 1) {
        throw RibGeometryError("Zebro rozpada sie na " + std::to_string(pieces.size()) + " czesci przy " +
                               mm_text(pieces[1].min_x) + " mm cieciwy" + at_chord(frame.chord_mm) +
                               " (poszycie).");
    }
}

std::optional<std::pair<double, double>> vertical_extent(const std::vector<std::vector<Point>> &polygons,
                                                         double x) {
    const std::vector<double> heights = crossings_at(polygons, x);
    if (heights.size() < 2) {
        return std::nullopt;
    }
    return std::pair{heights.front(), heights.back()};
}

struct Notch {
    double left = 0.0;
    double right = 0.0;
    double floor = 0.0; // the notch's bottom line (its top line for a notch from below)
};

Notch notch_for(std::size_t index, const RibSpar &spar, const std::vector<std::vector<Point>> &rib,
                const Frame &frame) {
    const double centre = spar_centre_mm(spar, frame.chord_mm);
    const auto extent = vertical_extent(rib, centre);
    const double height = extent ? extent->second - extent->first : 0.0;
    if (!(spar.depth_mm < height)) {
        throw RibGeometryError(spar_name(index, spar) + " przy " + mm_text(centre) + " mm: glebokosc " +
                               mm_text(spar.depth_mm) + " mm nie miesci sie w zebrze o wysokosci " +
                               mm_text(height) + " mm" + at_chord(frame.chord_mm) + ".");
    }
    const double half_width = spar.width_mm / 2.0;
    const double floor =
        spar.face == RibFace::Top ? extent->second - spar.depth_mm : extent->first + spar.depth_mm;
    return {centre - half_width, centre + half_width, floor};
}

void check_spar_within_rib(std::size_t index, const RibSpar &spar, const Frame &frame) {
    const double centre = spar_centre_mm(spar, frame.chord_mm);
    const double left = centre - spar.width_mm / 2.0;
    const double right = centre + spar.width_mm / 2.0;
    if (left < frame.le_cut || right > frame.te_cut) {
        throw RibGeometryError(spar_name(index, spar) + ": wyciecie od " + mm_text(left) + " do " +
                               mm_text(right) + " mm lezy poza zebrem (od " + mm_text(frame.le_cut) + " do " +
                               mm_text(frame.te_cut) + " mm)" + at_chord(frame.chord_mm) + ".");
    }
}

void check_notched(const std::vector<Piece> &pieces, const RibFeatures &features,
                   const std::vector<Notch> &notches, const Frame &frame) {
    if (pieces.size() <= 1) {
        return;
    }
    // Where the first piece ends and the next begins.
    const double split =
        std::min(pieces[0].max_x, pieces[1].min_x) / 2.0 + std::max(pieces[0].max_x, pieces[1].min_x) / 2.0;
    std::string names;
    for (std::size_t i = 0; i < notches.size(); ++i) {
        if (split >= notches[i].left - kReachToleranceMm && split <= notches[i].right + kReachToleranceMm) {
            names += (names.empty() ? "" : ", ") + spar_name(i, features.spars[i]);
        }
    }
    throw RibGeometryError("Zebro rozpada sie na " + std::to_string(pieces.size()) + " czesci przy " +
                           mm_text(split) + " mm cieciwy" + at_chord(frame.chord_mm) + " (" +
                           (names.empty() ? std::string("wyciecia dzwigarow") : names) + ").");
}

// Counter-clockwise, starting at the rearmost point (the highest of them): the order in which
// the outline runs from the trailing edge over the upper surface.
std::vector<Point> in_outline_order(std::vector<Point> contour) {
    double area = 0.0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const Point &a = contour[i];
        const Point &b = contour[(i + 1) % contour.size()];
        area += a.x * b.y - b.x * a.y;
    }
    if (area < 0.0) {
        std::reverse(contour.begin(), contour.end());
    }
    const auto start = std::max_element(contour.begin(), contour.end(), [](const Point &a, const Point &b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::rotate(contour.begin(), start, contour.end());
    return contour;
}

} // namespace

bool operator==(const RibSheeting &a, const RibSheeting &b) {
    return a.thickness_mm == b.thickness_mm && a.from_percent == b.from_percent &&
           a.to_percent == b.to_percent;
}

bool operator==(const RibSpar &a, const RibSpar &b) {
    return a.position == b.position && a.position_in_percent == b.position_in_percent &&
           a.width_mm == b.width_mm && a.depth_mm == b.depth_mm && a.face == b.face;
}

bool operator==(const RibFeatures &a, const RibFeatures &b) {
    return a.top_sheeting == b.top_sheeting && a.bottom_sheeting == b.bottom_sheeting && a.spars == b.spars &&
           a.le_stock_mm == b.le_stock_mm && a.te_stock_mm == b.te_stock_mm;
}

bool has_rib_features(const RibFeatures &features) {
    // Written so that a value that is not a number counts as chosen and is refused later.
    return !(features.top_sheeting.thickness_mm == 0.0) || !(features.bottom_sheeting.thickness_mm == 0.0) ||
           !features.spars.empty() || !(features.le_stock_mm == 0.0) || !(features.te_stock_mm == 0.0);
}

std::vector<Point> RibOutline::top() const {
    return {ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(std::min(top_end, ring.size()))};
}

std::vector<Point> RibOutline::bottom() const {
    std::vector<Point> chain(ring.begin() + static_cast<std::ptrdiff_t>(std::min(bottom_first, ring.size())),
                             ring.end());
    if (bottom_wraps && !ring.empty()) {
        chain.push_back(ring.front());
    }
    return chain;
}

RibOutline rib_outline_at_chord(const std::vector<Point> &upper, const std::vector<Point> &lower,
                                double chord_mm) {
    const std::vector<Point> outline = _build_outline(upper, lower);
    RibOutline result;
    if (outline.empty()) {
        return result;
    }
    const auto [left, right] = std::minmax_element(outline.begin(), outline.end(),
                                                   [](const Point &a, const Point &b) { return a.x < b.x; });
    const double min_x = left->x;
    const double scale = chord_mm / std::max(right->x - min_x, 1e-12);
    result.ring.reserve(outline.size());
    for (const Point &p : outline) {
        result.ring.push_back({(p.x - min_x) * scale, p.y * scale});
    }

    // The outline holds the upper surface first, then the lower one, less at most one lower
    // point that repeats an end of the upper surface: the join point, or the outline's first.
    const std::size_t n = outline.size();
    if (upper.empty()) {
        result.top_end = 0;
        result.bottom_first = 0;
    } else if (lower.empty()) {
        result.top_end = n;
        result.bottom_first = n;
    } else {
        const std::size_t u = upper.size();
        result.top_end = u;
        result.bottom_first = u;
        if (n < u + lower.size()) {
            const Point &join = outline[u - 1];
            if (_points_almost_equal(join, lower.front()) || _points_almost_equal(join, lower.back())) {
                result.bottom_first = u - 1;
            } else {
                result.bottom_wraps = true;
            }
        }
    }
    return result;
}

RibOutline insert_outline_points(const RibOutline &outline,
                                 const std::function<std::vector<Point>(std::size_t)> &between) {
    const std::size_t n = outline.ring.size();
    RibOutline refined;
    refined.bottom_wraps = outline.bottom_wraps;
    std::vector<std::size_t> new_index(n);
    for (std::size_t i = 0; i < n; ++i) {
        new_index[i] = refined.ring.size();
        refined.ring.push_back(outline.ring[i]);
        if (i + 1 < n) {
            const std::vector<Point> inserted = between(i);
            refined.ring.insert(refined.ring.end(), inserted.begin(), inserted.end());
        }
    }
    const std::size_t refined_n = refined.ring.size();
    refined.top_end = outline.top_end == 0   ? 0
                      : outline.top_end >= n ? refined_n
                                             : new_index[outline.top_end - 1] + 1;
    refined.bottom_first = outline.bottom_first >= n ? refined_n : new_index[outline.bottom_first];
    return refined;
}

double spar_centre_mm(const RibSpar &spar, double chord_mm) {
    return spar.position_in_percent ? spar.position * chord_mm / 100.0 : spar.position;
}

void validate_rib_features(const RibFeatures &features) {
    check_sheeting(features.top_sheeting, "Poszycie gorne");
    check_sheeting(features.bottom_sheeting, "Poszycie dolne");
    check_stock(features.le_stock_mm, "Listwa natarcia");
    check_stock(features.te_stock_mm, "Listwa splywu");
    for (std::size_t i = 0; i < features.spars.size(); ++i) {
        check_spar(i, features.spars[i]);
    }
}

RibCut build_rib(const RibOutline &outline, double chord_mm, const RibFeatures &features) {
    validate_rib_features(features);
    if (!(std::isfinite(chord_mm) && chord_mm > 0.0)) {
        throw RibGeometryError("Zebro: cieciwa musi byc wieksza od 0.");
    }
    const std::vector<Point> &ring = outline.ring;
    const bool finite = std::all_of(ring.begin(), ring.end(),
                                    [](const Point &p) { return std::isfinite(p.x) && std::isfinite(p.y); });
    if (ring.size() < 3 || !finite) {
        throw RibGeometryError("Zebro: z tego profilu nie da sie wyciac zebra (za malo punktow lub liczby, "
                               "ktorych nie da sie narysowac).");
    }

    Frame frame;
    frame.chord_mm = chord_mm;
    frame.le_cut = features.le_stock_mm;
    frame.te_cut = chord_mm - features.te_stock_mm;
    if (!(frame.te_cut > frame.le_cut)) {
        throw RibGeometryError("Listwa natarcia (" + format_trimmed(features.le_stock_mm, 3) +
                               " mm) i listwa splywu (" + format_trimmed(features.te_stock_mm, 3) +
                               " mm) nie zostawiaja zebra" + at_chord(chord_mm) + ".");
    }
    const auto [lowest, highest] = std::minmax_element(
        ring.begin(), ring.end(), [](const Point &a, const Point &b) { return a.y < b.y; });
    const double reach = (highest->y - lowest->y) + chord_mm + 10.0;
    frame.y_low = lowest->y - reach;
    frame.y_high = highest->y + reach;
    for (std::size_t i = 0; i < features.spars.size(); ++i) {
        check_spar_within_rib(i, features.spars[i], frame);
    }

    const cl::Paths between_cuts =
        combine({to_path(ring)}, {rectangle(frame.le_cut, frame.y_low, frame.te_cut, frame.y_high)},
                cl::ctIntersection);
    const cl::Paths sheeted_rib = sheeted(between_cuts, outline, features, frame);
    const std::vector<Piece> sheeted_pieces = pieces_of(sheeted_rib);
    check_sheeted(sheeted_pieces, features, frame);

    const std::vector<std::vector<Point>> sheeted_contour{sheeted_pieces.front().contour};
    std::vector<Notch> notches;
    cl::Paths notch_shapes;
    for (std::size_t i = 0; i < features.spars.size(); ++i) {
        const RibSpar &spar = features.spars[i];
        const Notch notch = notch_for(i, spar, sheeted_contour, frame);
        notches.push_back(notch);
        notch_shapes.push_back(spar.face == RibFace::Top
                                   ? rectangle(notch.left, notch.floor, notch.right, frame.y_high)
                                   : rectangle(notch.left, frame.y_low, notch.right, notch.floor));
    }
    const cl::Paths notched_rib =
        notch_shapes.empty() ? sheeted_rib : combine(sheeted_rib, notch_shapes, cl::ctDifference);
    std::vector<Piece> pieces = pieces_of(notched_rib);
    check_notched(pieces, features, notches, frame);

    RibCut cut;
    cl::Path cleaned = to_path(pieces.front().contour);
    cl::CleanPolygon(cleaned);
    cut.contour = in_outline_order(to_points(cleaned));
    const std::vector<std::vector<Point>> airfoil{ring};
    for (std::size_t i = 0; i < features.spars.size(); ++i) {
        const double centre = spar_centre_mm(features.spars[i], chord_mm);
        const auto surface = vertical_extent(airfoil, centre);
        const double surface_y = !surface                                 ? notches[i].floor
                                 : features.spars[i].face == RibFace::Top ? surface->second
                                                                          : surface->first;
        cut.spar_marks.push_back({{centre, notches[i].floor}, {centre, surface_y}});
    }
    return cut;
}

} // namespace velmora
