/*
 * Finds where, and at what size, a text label can be set inside a closed outline. Vertical lines
 * at fixed fractions of the outline's width are tried in turn. At each line, the longest inside
 * span sets the label's vertical centre, and a bisection over font size finds the largest text box
 * that, with its clearance, stays clear of every outline edge. Text widths come from a
 * per-character width table. Texts are tried in order and the first that fits anywhere wins; when
 * none fits, a small label at the thickest span is returned, marked as not inside.
 */
#include "geometry/label_placement.h"

#include "geometry/segment.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace velmora {

namespace {

// Helvetica's advance widths for ' ' to '~', in thousandths of an em (the standard font metrics).
constexpr std::array<short, 95> kHelveticaWidths = {
    278, 278, 355, 556, 556, 889, 667,  191, 333, 333, 389, 584, 278, 333, 278, 278, // ' ' to '/'
    556, 556, 556, 556, 556, 556, 556,  556, 556, 556,                               // '0' to '9'
    278, 278, 584, 584, 584, 556, 1015,                                              // ':' to '@'
    667, 667, 722, 722, 667, 611, 778,  722, 278, 500, 667, 556, 833,                // 'A' to 'M'
    722, 778, 667, 778, 722, 667, 611,  722, 667, 944, 667, 667, 611,                // 'N' to 'Z'
    278, 278, 278, 469, 556, 333,                                                    // '[' to '`'
    556, 556, 500, 556, 556, 278, 556,  556, 222, 222, 500, 222, 833,                // 'a' to 'm'
    556, 556, 556, 556, 333, 500, 278,  556, 500, 722, 500, 500, 500,                // 'n' to 'z'
    334, 260, 334, 584};                                                             // '{' to '~'
// The width given to a control character and to each multi-byte UTF-8 character, which is counted
// once, on its lead byte.
constexpr double kOtherCharacterWidthEm = 0.6;

// Where along the chord a label is tried: around the thickest part of a rib first.
constexpr std::array<double, 9> kPositions = {0.35, 0.45, 0.28, 0.55, 0.4, 0.5, 0.22, 0.62, 0.7};
// Each round halves the size interval, so the default 2.5 mm range shrinks to about 0.01 mm.
constexpr int kSizeSearchSteps = 8;

struct Box {
    double left, right, bottom, top;
};

// Crossing-number test: counts the edges crossed by a horizontal ray running right from (x, y); an
// odd count means inside. The pair j, i also covers the closing edge from the last point back to
// the first. The straddle test excludes horizontal edges, so the division never sees a zero
// height. The polygon must not be empty; callers pass at least three points.
bool point_in_polygon(const std::vector<Point> &polygon, double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point &a = polygon[i];
        const Point &b = polygon[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

// Inside when the box's centre is inside and no edge of the outline reaches into the box.
bool box_inside(const std::vector<Point> &outline, const Box &box) {
    if (!point_in_polygon(outline, (box.left + box.right) / 2.0, (box.bottom + box.top) / 2.0)) {
        return false;
    }
    // When the centre is inside and no edge touches the box, the whole box lies inside the
    // outline.
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (segment_touches_box(outline[i], outline[(i + 1) % outline.size()], box.left, box.bottom,
                                box.right, box.top)) {
            return false;
        }
    }
    return true;
}

// The longest stretch of the vertical line at x that lies inside the outline, as (low, high).
std::optional<std::pair<double, double>> inside_span_at(const std::vector<Point> &outline, double x) {
    std::vector<double> crossings;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const Point &a = outline[i];
        const Point &b = outline[(i + 1) % outline.size()];
        // The half-open test counts a vertex shared by two edges only once and skips vertical
        // edges, so b.x - a.x is never zero here.
        if ((a.x <= x) != (b.x <= x)) {
            crossings.push_back(a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x));
        }
    }
    // Sorted crossings alternate between entering and leaving the outline. The inside stretches
    // are therefore the pairs (0, 1), (2, 3) and so on, and an unpaired last crossing is ignored.
    std::sort(crossings.begin(), crossings.end());
    std::optional<std::pair<double, double>> longest;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        if (!longest || crossings[i + 1] - crossings[i] > longest->second - longest->first) {
            longest = std::pair{crossings[i], crossings[i + 1]};
        }
    }
    // Empty when the line does not meet the outline.
    return longest;
}

struct Frame {
    double min_x, max_x;
};

Frame horizontal_extent(const std::vector<Point> &outline) {
    // The caller guarantees a non-empty outline, so both iterators can be dereferenced.
    const auto [lo, hi] = std::minmax_element(outline.begin(), outline.end(),
                                              [](const Point &a, const Point &b) { return a.x < b.x; });
    return {lo->x, hi->x};
}

// The text centred on x and on the middle of the span there.
LabelPlacement centred_label(const std::string &text, double x, std::pair<double, double> span, double em,
                             const LabelStyle &style) {
    const double middle = (span.first + span.second) / 2.0;
    // Shifts the baseline so the text box, with its ascent above and descent below, is centred on
    // the span. With ascent 0.75, descent 0.25 and em 4 mm, the baseline sits 1 mm below the
    // middle and the box runs from 2 mm below the middle to 2 mm above it.
    const double baseline = middle - (style.ascent_em - style.descent_em) / 2.0 * em;
    return {text, {x, baseline}, em, true};
}

bool fits(const std::vector<Point> &outline, const LabelPlacement &label, const LabelStyle &style) {
    // e.g. a width of 2 em, factor 1, em 4 mm and clearance 0.5 mm give a half width of 4.5 mm.
    const double half_width =
        helvetica_width_em(label.text) * style.width_factor * label.em_mm / 2.0 + style.clearance_mm;
    const Box box{label.baseline_centre.x - half_width, label.baseline_centre.x + half_width,
                  label.baseline_centre.y - style.descent_em * label.em_mm - style.clearance_mm,
                  label.baseline_centre.y + style.ascent_em * label.em_mm + style.clearance_mm};
    return box_inside(outline, box);
}

// The largest size at which the text fits centred at x, if it fits at the smallest size.
std::optional<LabelPlacement> largest_fit_at(const std::vector<Point> &outline, const std::string &text,
                                             double x, const LabelStyle &style) {
    // The span is found once, and every size tried is centred on the middle of that same span at
    // this x.
    const auto span = inside_span_at(outline, x);
    if (!span) {
        return std::nullopt;
    }
    auto at_size = [&](double em) { return centred_label(text, x, *span, em, style); };
    // Nothing is returned when even the smallest size does not fit at this x.
    if (!fits(outline, at_size(style.smallest_em_mm), style)) {
        return std::nullopt;
    }
    // Checked before the bisection, because the search below never returns the largest size
    // itself.
    if (fits(outline, at_size(style.largest_em_mm), style)) {
        return at_size(style.largest_em_mm);
    }
    // small always fits and large does not; each round moves one of them to the midpoint.
    double small = style.smallest_em_mm, large = style.largest_em_mm;
    for (int step = 0; step < kSizeSearchSteps; ++step) {
        const double middle = (small + large) / 2.0;
        (fits(outline, at_size(middle), style) ? small : large) = middle;
    }
    // The last size known to fit.
    return at_size(small);
}

} // namespace

double helvetica_width_em(std::string_view utf8_text) {
    double thousandths = 0.0;
    // Continuation bytes 0x80 to 0xBF add nothing, so a two-byte letter counts 0.6 em only once.
    for (const char c : utf8_text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E) {
            // Printable ASCII indexes the table from the space character, e.g. 'A' gives 667 and
            // "A1" totals 1223 thousandths, or 1.223 em.
            thousandths += kHelveticaWidths[byte - 0x20];
        } else if (byte < 0x80 || byte >= 0xC0) {
            // A control character, or the first byte of a multi-byte letter.
            thousandths += kOtherCharacterWidthEm * 1000.0;
        }
    }
    return thousandths / 1000.0;
}

LabelPlacement place_label_inside(const std::vector<Point> &outline, const std::vector<std::string> &texts,
                                  const LabelStyle &style) {
    // Fewer than three points cannot enclose anything. The result then carries the last text, or
    // an empty one, at the outline's first point or at the origin, marked not inside.
    if (outline.size() < 3 || texts.empty()) {
        return {texts.empty() ? std::string() : texts.back(), outline.empty() ? Point{} : outline.front(),
                style.smallest_em_mm, false};
    }
    const Frame frame = horizontal_extent(outline);
    const double length = frame.max_x - frame.min_x;
    for (const std::string &text : texts) {
        std::optional<LabelPlacement> best;
        for (double position : kPositions) {
            // Each position is a fraction of the outline's x width, measured from its left end.
            const auto found = largest_fit_at(outline, text, frame.min_x + position * length, style);
            // Keeps the largest size over all positions; on a tie the earlier position stays.
            if (found && (!best || found->em_mm > best->em_mm)) {
                best = found;
                // The largest size cannot be beaten, so the remaining positions are skipped.
                if (best->em_mm >= style.largest_em_mm) {
                    break;
                }
            }
        }
        // The first text that fits anywhere is returned, even when a later text would fit at a
        // larger size.
        if (best) {
            return *best;
        }
    }
    // Nothing fits: the last text, small, where the outline is thickest.
    std::optional<std::pair<double, double>> thickest;
    // Used when no candidate vertical line meets the outline.
    double thickest_x = frame.min_x + 0.3 * length;
    for (double position : kPositions) {
        const double x = frame.min_x + position * length;
        const auto span = inside_span_at(outline, x);
        if (span && (!thickest || span->second - span->first > thickest->second - thickest->first)) {
            thickest = span;
            thickest_x = x;
        }
    }
    // When no line met the outline, the centring uses the span (0, 0), which sets the baseline
    // relative to y = 0.
    LabelPlacement fallback = centred_label(texts.back(), thickest_x, thickest.value_or(std::pair{0.0, 0.0}),
                                            style.smallest_em_mm, style);
    // Marked not inside because this placement was never checked against the outline.
    fallback.inside = false;
    return fallback;
}

} // namespace velmora
