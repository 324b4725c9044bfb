#include "pdf_export.h"

#include "file_io.h"
#include "rib_settings.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

// A4 in points; a landscape page is the same sheet turned, never a rotated page.
const double kA4ShortSide = mm_to_pt(210.0);
const double kA4LongSide = mm_to_pt(297.0);

// Inside every slot: the band at the top for label and ruler, and the free margin around the
// drawing area.
const double kHeaderHeight = mm_to_pt(7.0);
const double kContentPad = mm_to_pt(3.0);

const double kTemplateMargin = mm_to_pt(10.0);
const double kSeriesMargin = mm_to_pt(12.0);
const double kPortraitSlotGap = mm_to_pt(8.0);

// Offsets of the label and ruler, in points.
constexpr double kLabelBaselineRise = 1.0;
constexpr double kRulerTickHalfHeight = 2.0;
constexpr double kRulerTextRise = 3.0;
const double kRulerLength = mm_to_pt(100.0);

// A drawing never counts as flatter than this, so a flat plate still gets a place.
const double kMinimumDrawingHeight = mm_to_pt(1.0);
// Outline ends closer than this on the page are one point: the outline is already closed.
constexpr double kClosedOutlineTolerance = 1e-6;

constexpr const char *kUndrawableCoordinatesMessage =
    "Profil zawiera wspolrzedne, ktorych nie mozna narysowac (nieskonczone lub nieokreslone).";

// A chord that is not a finite number has no drawing; it is refused like a chord of zero.
bool is_drawable_chord(double chord_mm) {
    return std::isfinite(chord_mm) && chord_mm > 0.0;
}

struct Grey {
    double level;
};
constexpr Grey kFrameGrey{0.85};
constexpr Grey kTextGrey{0.15};
constexpr Grey kRulerGrey{0.2};
constexpr Grey kZeroAxisGrey{0.75};
constexpr Grey kOutlineGrey{0.1};
// With a rib, the rib is the line to cut and the airfoil outline is only a reference.
constexpr Grey kRibOutlineGrey{0.7};

constexpr double kFrameWidth = 0.6;
constexpr double kRulerWidth = 0.8;
constexpr double kZeroAxisWidth = 0.5;
constexpr double kOutlineWidth = 1.0;
constexpr double kRibOutlineWidth = 0.4;
// The rib follows the smooth curve that is drawn, through points no farther than this from it.
constexpr double kCurveToleranceMm = 0.002;
constexpr double kLabelFontSize = 9.0;
constexpr double kSmallestLabelFontSize = 6.0;
constexpr double kLabelFontSizeStep = 0.1;
constexpr double kRulerFontSize = 8.0;
const double kLabelGapBeforeRuler = mm_to_pt(1.0);
constexpr const char *kShortenedMark = "...";

struct SlotSize {
    double width;
    double height;
};

const SlotSize kTemplateSlot{kA4LongSide - 2.0 * kTemplateMargin, kA4ShortSide - 2.0 * kTemplateMargin};
const SlotSize kPortraitSlot{kA4ShortSide - 2.0 * kSeriesMargin,
                             (kA4LongSide - 2.0 * kSeriesMargin - kPortraitSlotGap) / 2.0};
const SlotSize kLandscapeSlot{kA4LongSide - 2.0 * kSeriesMargin, kA4ShortSide - 2.0 * kSeriesMargin};
const double kTopSlotY = kSeriesMargin + kPortraitSlot.height + kPortraitSlotGap;

// Where and how large a profile is drawn in a slot. The fit test and the slot drawing both use
// this, so they can never disagree.
struct DrawingExtent {
    std::vector<Point> outline;
    double min_x = 0.0;
    double min_y = 0.0;
    double scale = 0.0; // points per profile unit, the same for x and y
    double width = 0.0;
    double height = 0.0;         // at least kMinimumDrawingHeight, for the fit and the centring
    double outline_height = 0.0; // as it is
    double available_width = 0.0;
    double available_height = 0.0;

    // Every coordinate and the extent are finite numbers, so every page point is one.
    bool drawable = false;

    bool has_enough_points() const { return outline.size() >= 2; }
    bool fits() const { return drawable && width <= available_width && height <= available_height; }
};

DrawingExtent measure_drawing(const std::vector<Point> &upper, const std::vector<Point> &lower,
                              double chord_mm, double slot_width, double slot_height) {
    DrawingExtent extent;
    extent.outline = _build_outline(upper, lower);
    extent.available_width = slot_width - 2.0 * kContentPad;
    extent.available_height = slot_height - kHeaderHeight - 2.0 * kContentPad;
    if (extent.outline.empty()) {
        return extent;
    }

    double min_x = extent.outline.front().x, max_x = min_x;
    double min_y = extent.outline.front().y, max_y = min_y;
    for (const Point &p : extent.outline) {
        min_x = std::min(min_x, p.x);
        max_x = std::max(max_x, p.x);
        min_y = std::min(min_y, p.y);
        max_y = std::max(max_y, p.y);
    }
    const double chord_norm = std::max(max_x - min_x, 1e-12);
    extent.min_x = min_x;
    extent.min_y = min_y;
    extent.scale = mm_to_pt(chord_mm) / chord_norm;
    extent.width = chord_norm * extent.scale;
    extent.outline_height = (max_y - min_y) * extent.scale;
    extent.height = std::max(extent.outline_height, kMinimumDrawingHeight);
    extent.drawable = _all_points_finite(extent.outline) && std::isfinite(max_x - min_x) &&
                      std::isfinite(max_y - min_y) && std::isfinite(extent.scale);
    return extent;
}

void set_stroke(PdfDocument &doc, Grey grey, double width) {
    doc.set_stroke_rgb(grey.level, grey.level, grey.level);
    doc.set_line_width(width);
}

void set_fill(PdfDocument &doc, Grey grey) {
    doc.set_fill_rgb(grey.level, grey.level, grey.level);
}

// "#{index} | Profil: {name} | Cieciwa: {chord} mm", with the rib's features after it when
// there are any.
SlotLabelParts slot_label_parts(const std::string &name, double label_chord_mm,
                                std::optional<std::size_t> index_label, const RibFeatures &rib) {
    SlotLabelParts parts;
    if (index_label) {
        parts.before_name.append("#").append(std::to_string(*index_label)).append(" | ");
    }
    parts.before_name.append("Profil: ");
    parts.name = name;
    parts.chord = " | Cieciwa: " + format_fixed(label_chord_mm, 2) + " mm";
    if (has_rib_features(rib)) {
        parts.extra.append(" | zebro: ").append(rib_features_summary(rib));
    }
    return parts;
}

// The byte offsets at which a letter of the UTF-8 text begins, and its end.
std::vector<std::size_t> letter_boundaries(const std::string &text) {
    std::vector<std::size_t> boundaries;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) { // not a UTF-8 continuation byte
            boundaries.push_back(at);
        }
    }
    boundaries.push_back(text.size());
    return boundaries;
}

// The longest start of `text` (whole letters, trailing blanks dropped) followed by "..." for
// which `fits` holds; "..." alone when no letter fits. The width grows with every letter, so a
// bisection finds it.
template <typename Fits> std::string shortened_to_fit(const std::string &text, const Fits &fits) {
    const std::vector<std::size_t> boundaries = letter_boundaries(text);
    const auto shortened = [&](std::size_t letters) {
        std::string start = text.substr(0, boundaries[letters]);
        while (!start.empty() && start.back() == ' ') {
            start.pop_back();
        }
        return start + kShortenedMark;
    };
    std::size_t low = 0, high = boundaries.size() - 1; // the whole text does not fit
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (fits(shortened(middle)) ? low : high) = middle;
    }
    return shortened(low);
}

// The uniform Catmull-Rom spline through the points as Bezier segments, one per join; a
// neighbour that does not exist is replaced by the segment's nearer end.
std::vector<CubicSegment> smooth_curve_segments(const std::vector<Point> &points) {
    const std::size_t n = points.size();
    std::vector<CubicSegment> segments;
    segments.reserve(n > 0 ? n - 1 : 0);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Point &before = points[i == 0 ? 0 : i - 1];
        const Point &from = points[i];
        const Point &to = points[i + 1];
        const Point &after = points[i + 2 < n ? i + 2 : n - 1];
        // Each control point's x stays within its segment's x span, so that no segment runs
        // past its end points in x (see _draw_smooth_curve_through_points).
        const double low_x = std::min(from.x, to.x);
        const double high_x = std::max(from.x, to.x);
        segments.push_back(
            {{std::clamp(from.x + (to.x - before.x) / 6.0, low_x, high_x), from.y + (to.y - before.y) / 6.0},
             {std::clamp(to.x - (after.x - from.x) / 6.0, low_x, high_x), to.y - (after.y - from.y) / 6.0},
             to});
    }
    return segments;
}

// Points along a Bezier segment, its ends left out, so that the chords between them stay within
// `tolerance` of the curve (Wang's bound on the number of pieces).
std::vector<Point> points_inside(const Point &start, const CubicSegment &segment, double tolerance) {
    const auto second_difference = [](const Point &a, const Point &b, const Point &c) {
        return std::hypot(a.x - 2.0 * b.x + c.x, a.y - 2.0 * b.y + c.y);
    };
    const double bend = std::max(second_difference(start, segment.control1, segment.control2),
                                 second_difference(segment.control1, segment.control2, segment.end));
    const double pieces = std::clamp(std::ceil(std::sqrt(0.75 * bend / tolerance)), 1.0, 256.0);
    std::vector<Point> points;
    for (int k = 1; k < static_cast<int>(pieces); ++k) {
        const double t = k / pieces;
        const double u = 1.0 - t;
        const double a = u * u * u, b = 3.0 * u * u * t, c = 3.0 * u * t * t, d = t * t * t;
        points.push_back({a * start.x + b * segment.control1.x + c * segment.control2.x + d * segment.end.x,
                          a * start.y + b * segment.control1.y + c * segment.control2.y + d * segment.end.y});
    }
    return points;
}

// The rib's contour in mm from the leading edge. It is cut at the chord the user typed, so its
// sizes are true sizes, and later scaled with the whole drawing, so that it prints as true as
// the outline. The outline is refined along the smooth curve that is drawn, so the rib keeps its
// distance to that curve and not to the straight joins between the profile's points.
std::vector<Point> rib_contour_mm(const std::vector<Point> &upper, const std::vector<Point> &lower,
                                  double rib_chord_mm, const RibFeatures &rib) {
    RibOutline outline = rib_outline_at_chord(upper, lower, rib_chord_mm);
    if (outline.ring.size() >= 3) {
        const std::vector<CubicSegment> segments = smooth_curve_segments(outline.ring);
        outline = insert_outline_points(outline, [&](std::size_t i) {
            return points_inside(outline.ring[i], segments[i], kCurveToleranceMm);
        });
    }
    return build_rib(outline, rib_chord_mm, rib).contour;
}

// The ruler is drawn 100 mm x chord / display chord long but still reads "100 mm": a printer
// that scales the page by the calibrated amount then prints it exactly 100 mm long.
double calibrated_ruler_length(double chord_mm, std::optional<double> display_chord_mm) {
    const double ratio = display_chord_mm && *display_chord_mm > 0.0 ? chord_mm / *display_chord_mm : 1.0;
    return mm_to_pt(100.0 * ratio);
}

// Where a slot's ruler goes: its right end at the content pad, or nowhere when it is longer than
// the slot allows.
std::optional<double> slot_ruler_left_x(double length, double slot_x, double slot_width) {
    // Compared as lengths so that a ruler exactly as long as the slot allows is not lost to
    // rounding.
    if (!(length <= slot_width - 2.0 * kContentPad)) {
        return std::nullopt;
    }
    return slot_x + slot_width - kContentPad - length;
}

void draw_ruler(PdfDocument &doc, double ruler_x, double length, double ruler_y) {
    set_stroke(doc, kRulerGrey, kRulerWidth);
    doc.stroke_segment({ruler_x, ruler_y}, {ruler_x + length, ruler_y});
    for (double tick_x : {ruler_x, ruler_x + length}) {
        doc.stroke_segment({tick_x, ruler_y - kRulerTickHalfHeight},
                           {tick_x, ruler_y + kRulerTickHalfHeight});
    }
    doc.draw_text("100 mm", ruler_x + length, ruler_y + kRulerTextRise, kRulerFontSize, TextAlign::Right);
}

// The drawing of a measured profile; with features, its rib. A rib that cannot be cut fails the
// document with the rib's message, after the member's number in a series.
ProfileDrawing profile_drawing(const DrawingExtent &extent, const std::vector<Point> &upper,
                               const std::vector<Point> &lower, double chord_mm,
                               std::optional<double> display_chord_mm, std::optional<std::size_t> index_label,
                               const RibFeatures &rib) {
    ProfileDrawing drawing;
    drawing.outline = extent.outline;
    drawing.min_x = extent.min_x;
    drawing.min_y = extent.min_y;
    drawing.scale = extent.scale;
    drawing.width = extent.width;
    drawing.height = extent.outline_height;
    drawing.has_rib = has_rib_features(rib);
    if (!drawing.has_rib) {
        return drawing;
    }
    // The ruler's rule: the typed chord when there is a usable one.
    const double rib_chord = display_chord_mm && *display_chord_mm > 0.0 ? *display_chord_mm : chord_mm;
    try {
        drawing.rib_mm = rib_contour_mm(upper, lower, rib_chord, rib);
    } catch (const RibGeometryError &error) {
        const std::string member = index_label ? "Profil #" + std::to_string(*index_label) + ": " : "";
        throw PdfGenerationError(member + error.what());
    }
    drawing.rib_points_per_mm = extent.width / rib_chord;
    return drawing;
}

// The two ways a profile cannot be drawn at all, as their messages.
void throw_if_not_drawable(const DrawingExtent &extent) {
    if (!extent.has_enough_points()) {
        throw PdfGenerationError("Profil ma za malo punktow do rysowania.");
    }
    if (!extent.drawable) {
        throw PdfGenerationError(kUndrawableCoordinatesMessage);
    }
}

// The leftmost x that the ruler's ticks or text reach.
double ruler_left_edge(const PdfDocument &doc, double ruler_x, double length) {
    const double text_left = ruler_x + length - doc.text_width("100 mm", kRulerFontSize);
    return std::min(ruler_x - kRulerWidth / 2.0, text_left);
}

void draw_variant_on_page(PdfDocument &doc, const TemplateVariant &variant, double slot_x, double slot_y,
                          const SlotSize &slot, std::size_t index, double display_chord_mm,
                          const RibFeatures &rib) {
    _draw_profile_slot(doc, variant.name, variant.upper, variant.lower, variant.chord_mm, slot_x, slot_y,
                       slot.width, slot.height, index + 1, display_chord_mm, rib);
}

// Puts each variant in the next free portrait slot, or on a landscape page of its own when it
// is too long for a portrait slot. A page is begun only for a slot that goes on it, so no page
// is ever blank and the first page takes the orientation of the first variant.
class SeriesLayout {
public:
    SeriesLayout(PdfDocument &doc, const RibFeatures &rib) : doc_(doc), rib_(rib) {}

    void place_in_portrait_slot(const TemplateVariant &variant, std::size_t index, double display_chord_mm) {
        if (!portrait_page_open_ || portrait_slot_index_ >= 2) {
            doc_.add_page(kA4ShortSide, kA4LongSide);
            portrait_page_open_ = true;
            portrait_slot_index_ = 0;
        }
        const double slot_y = portrait_slot_index_ == 0 ? kTopSlotY : kSeriesMargin;
        draw_variant_on_page(doc_, variant, kSeriesMargin, slot_y, kPortraitSlot, index, display_chord_mm,
                             rib_);
        ++portrait_slot_index_;
    }

    void place_on_landscape_page(const TemplateVariant &variant, std::size_t index, double display_chord_mm) {
        doc_.add_page(kA4LongSide, kA4ShortSide);
        portrait_page_open_ = false;
        draw_variant_on_page(doc_, variant, kSeriesMargin, kSeriesMargin, kLandscapeSlot, index,
                             display_chord_mm, rib_);
    }

private:
    PdfDocument &doc_;
    const RibFeatures &rib_;
    bool portrait_page_open_ = false; // the current page is portrait and has a slot drawn
    int portrait_slot_index_ = 0;
};

// A variant with a coordinate that is not a finite number is refused as such, not as a profile
// that does not fit the page.
void throw_if_undrawable(const TemplateVariant &variant) {
    const DrawingExtent extent = measure_drawing(variant.upper, variant.lower, variant.chord_mm,
                                                 kPortraitSlot.width, kPortraitSlot.height);
    if (extent.has_enough_points() && !extent.drawable) {
        throw PdfGenerationError(kUndrawableCoordinatesMessage);
    }
}

void validate_variants(const std::vector<TemplateVariant> &variants,
                       const std::optional<std::vector<double>> &display_chords_mm) {
    if (variants.empty()) {
        throw PdfGenerationError("Brak profili do wygenerowania.");
    }
    for (const TemplateVariant &variant : variants) {
        if (!is_drawable_chord(variant.chord_mm)) {
            throw PdfGenerationError("Kazda cieciwa musi byc wieksza od 0.");
        }
    }
    if (display_chords_mm && display_chords_mm->size() != variants.size()) {
        throw PdfGenerationError("Liczba cieciw opisowych musi odpowiadac liczbie profili.");
    }
}

} // namespace

FittedLabel _fit_label(const PdfDocument &doc, const SlotLabelParts &parts, double max_width_pt) {
    const std::string name = line_breaks_to_spaces(parts.name);
    const std::string whole = parts.before_name + name + parts.chord + parts.extra;
    const double whole_width = doc.text_width(whole, kLabelFontSize);
    if (whole_width <= max_width_pt) {
        return {whole, kLabelFontSize};
    }
    // The largest size in steps of 0.1 pt at which the whole label fits; widths grow in
    // proportion to the size. The step is taken back once more if rounding still overflows.
    double size =
        std::floor(kLabelFontSize * max_width_pt / whole_width / kLabelFontSizeStep) * kLabelFontSizeStep;
    if (size >= kSmallestLabelFontSize && doc.text_width(whole, size) > max_width_pt) {
        size -= kLabelFontSizeStep;
    }
    if (size >= kSmallestLabelFontSize) {
        return {whole, size};
    }
    const auto fits = [&](const std::string &text) {
        return doc.text_width(text, kSmallestLabelFontSize) <= max_width_pt;
    };
    const std::string short_name = shortened_to_fit(name, [&](const std::string &candidate) {
        return fits(parts.before_name + candidate + parts.chord + parts.extra);
    });
    std::string label = parts.before_name + short_name + parts.chord + parts.extra;
    if (!fits(label) && !parts.extra.empty()) {
        const std::string head = parts.before_name + short_name + parts.chord;
        label = head + shortened_to_fit(parts.extra,
                                        [&](const std::string &candidate) { return fits(head + candidate); });
    }
    return {label, kSmallestLabelFontSize};
}

bool _profile_fits_slot(const std::vector<Point> &upper, const std::vector<Point> &lower, double chord_mm,
                        double slot_width, double slot_height) {
    const DrawingExtent extent = measure_drawing(upper, lower, chord_mm, slot_width, slot_height);
    return extent.has_enough_points() && extent.fits();
}

void _draw_smooth_curve_through_points(PdfDocument &doc, const std::vector<Point> &points) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    if (n == 2) {
        doc.stroke_segment(points[0], points[1]);
        return;
    }
    doc.stroke_bezier_path(points[0], smooth_curve_segments(points));

    const Point &first = points.front();
    const Point &last = points.back();
    if (std::fabs(first.x - last.x) > kClosedOutlineTolerance ||
        std::fabs(first.y - last.y) > kClosedOutlineTolerance) {
        doc.stroke_segment(last, first);
    }
}

void _draw_profile_slot(PdfDocument &doc, const std::string &name, const std::vector<Point> &upper,
                        const std::vector<Point> &lower, double chord_mm, double slot_x, double slot_y,
                        double slot_width, double slot_height, std::optional<std::size_t> index_label,
                        std::optional<double> display_chord_mm, const RibFeatures &rib) {
    const DrawingExtent extent = measure_drawing(upper, lower, chord_mm, slot_width, slot_height);
    throw_if_not_drawable(extent);
    if (!extent.fits()) {
        throw PdfGenerationError("Profil dla cieciwy " + format_fixed(chord_mm, 2) +
                                 " mm nie miesci sie w obszarze strony A4.");
    }
    const double origin_x = slot_x + kContentPad + (extent.available_width - extent.width) / 2.0;
    const double origin_y = slot_y + kContentPad + (extent.available_height - extent.height) / 2.0;
    const double baseline_y = slot_y + slot_height - kHeaderHeight + kLabelBaselineRise;
    const ProfileDrawing drawing =
        profile_drawing(extent, upper, lower, chord_mm, display_chord_mm, index_label, rib);

    set_stroke(doc, kFrameGrey, kFrameWidth);
    doc.stroke_rectangle(slot_x, slot_y, slot_width, slot_height);
    _draw_label_and_ruler(doc, slot_label_parts(name, display_chord_mm.value_or(chord_mm), index_label, rib),
                          chord_mm, display_chord_mm, slot_x, slot_width, baseline_y);
    _stroke_profile_drawing(doc, drawing, origin_x, origin_y);
}

ProfileDrawing _prepare_profile_drawing(const std::vector<Point> &upper, const std::vector<Point> &lower,
                                        double chord_mm, std::optional<double> display_chord_mm,
                                        std::optional<std::size_t> index_label, const RibFeatures &rib) {
    const DrawingExtent extent = measure_drawing(upper, lower, chord_mm, 0.0, 0.0);
    throw_if_not_drawable(extent);
    return profile_drawing(extent, upper, lower, chord_mm, display_chord_mm, index_label, rib);
}

std::vector<Point> _outline_on_page(const ProfileDrawing &drawing, double origin_x, double origin_y) {
    std::vector<Point> page_points;
    page_points.reserve(drawing.outline.size());
    for (const Point &p : drawing.outline) {
        page_points.push_back({origin_x + (p.x - drawing.min_x) * drawing.scale,
                               origin_y + (p.y - drawing.min_y) * drawing.scale});
    }
    return page_points;
}

std::vector<Point> _rib_on_page(const ProfileDrawing &drawing, double origin_x, double origin_y) {
    const double y_shift = drawing.min_y * drawing.scale;
    std::vector<Point> page_points;
    page_points.reserve(drawing.rib_mm.size());
    for (const Point &p : drawing.rib_mm) {
        page_points.push_back({origin_x + p.x * drawing.rib_points_per_mm,
                               origin_y + p.y * drawing.rib_points_per_mm - y_shift});
    }
    return page_points;
}

void _stroke_profile_drawing(PdfDocument &doc, const ProfileDrawing &drawing, double origin_x,
                             double origin_y) {
    const double zero_y = origin_y + (0.0 - drawing.min_y) * drawing.scale;
    set_stroke(doc, kZeroAxisGrey, kZeroAxisWidth);
    doc.stroke_segment({origin_x, zero_y}, {origin_x + drawing.width, zero_y});

    const std::vector<Point> page_points = _outline_on_page(drawing, origin_x, origin_y);
    if (!drawing.has_rib) {
        set_stroke(doc, kOutlineGrey, kOutlineWidth);
        _draw_smooth_curve_through_points(doc, page_points);
        return;
    }
    set_stroke(doc, kRibOutlineGrey, kRibOutlineWidth);
    _draw_smooth_curve_through_points(doc, page_points);
    set_stroke(doc, kOutlineGrey, kOutlineWidth);
    doc.stroke_closed_polyline(_rib_on_page(drawing, origin_x, origin_y));
}

void _draw_label_and_ruler(PdfDocument &doc, const SlotLabelParts &label_parts, double chord_mm,
                           std::optional<double> display_chord_mm, double band_x, double band_width,
                           double baseline_y) {
    // The label ends a little before the ruler, or at the pad when there is no ruler.
    const double ruler_length = calibrated_ruler_length(chord_mm, display_chord_mm);
    const std::optional<double> ruler_x = slot_ruler_left_x(ruler_length, band_x, band_width);
    const double label_x = band_x + kContentPad;
    const double label_end = ruler_x ? ruler_left_edge(doc, *ruler_x, ruler_length) - kLabelGapBeforeRuler
                                     : band_x + band_width - kContentPad;
    const FittedLabel label = _fit_label(doc, label_parts, label_end - label_x);
    set_fill(doc, kTextGrey);
    doc.draw_text(label.text, label_x, baseline_y, label.size_pt, TextAlign::Left);
    if (ruler_x) {
        draw_ruler(doc, *ruler_x, ruler_length, baseline_y);
    }
}

std::vector<Point> _smooth_curve_polyline(const std::vector<Point> &points, double tolerance) {
    if (points.size() < 3) {
        return points;
    }
    std::vector<Point> polyline{points.front()};
    const std::vector<CubicSegment> segments = smooth_curve_segments(points);
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const std::vector<Point> inside = points_inside(points[i], segments[i], tolerance);
        polyline.insert(polyline.end(), inside.begin(), inside.end());
        polyline.push_back(segments[i].end);
    }
    return polyline;
}

void generate_airfoil_template_pdf(const std::filesystem::path &pdf_path, const std::string &name,
                                   const std::vector<Point> &upper, const std::vector<Point> &lower,
                                   double chord_mm, std::optional<double> display_chord_mm,
                                   const RibFeatures &rib) {
    if (!is_drawable_chord(chord_mm)) {
        throw PdfGenerationError("Cieciwa musi byc wieksza od 0.");
    }
    PdfDocument doc(name + " - template");
    doc.add_page(kA4LongSide, kA4ShortSide);
    _draw_profile_slot(doc, name, upper, lower, chord_mm, kTemplateMargin, kTemplateMargin,
                       kTemplateSlot.width, kTemplateSlot.height, std::nullopt, display_chord_mm, rib);
    write_file_atomically(pdf_path, doc.to_bytes());
}

std::size_t generate_airfoil_series_pdf(const std::filesystem::path &pdf_path, const std::string &name,
                                        const std::vector<Point> &upper, const std::vector<Point> &lower,
                                        const std::vector<double> &chords_mm,
                                        std::optional<std::vector<double>> display_chords_mm,
                                        const RibFeatures &rib) {
    if (chords_mm.empty()) {
        throw PdfGenerationError("Brak cieciw do wygenerowania.");
    }
    if (!std::all_of(chords_mm.begin(), chords_mm.end(), is_drawable_chord)) {
        throw PdfGenerationError("Kazda cieciwa musi byc wieksza od 0.");
    }
    std::vector<TemplateVariant> variants;
    variants.reserve(chords_mm.size());
    for (double chord : chords_mm) {
        variants.push_back({name, upper, lower, chord});
    }
    return generate_airfoil_variants_series_pdf(pdf_path, variants, name + " - series",
                                                std::move(display_chords_mm), rib);
}

std::size_t generate_airfoil_variants_series_pdf(const std::filesystem::path &pdf_path,
                                                 const std::vector<TemplateVariant> &variants,
                                                 const std::string &title,
                                                 std::optional<std::vector<double>> display_chords_mm,
                                                 const RibFeatures &rib) {
    validate_variants(variants, display_chords_mm);
    PdfDocument doc(title);
    SeriesLayout layout(doc, rib);
    for (std::size_t index = 0; index < variants.size(); ++index) {
        const TemplateVariant &variant = variants[index];
        const double display_chord = display_chords_mm ? (*display_chords_mm)[index] : variant.chord_mm;
        throw_if_undrawable(variant);
        if (_profile_fits_slot(variant.upper, variant.lower, variant.chord_mm, kPortraitSlot.width,
                               kPortraitSlot.height)) {
            layout.place_in_portrait_slot(variant, index, display_chord);
        } else if (_profile_fits_slot(variant.upper, variant.lower, variant.chord_mm, kLandscapeSlot.width,
                                      kLandscapeSlot.height)) {
            layout.place_on_landscape_page(variant, index, display_chord);
        } else {
            throw PdfGenerationError("Profil dla cieciwy " + format_fixed(variant.chord_mm, 2) +
                                     " mm nie miesci sie na stronie A4.");
        }
    }
    write_file_atomically(pdf_path, doc.to_bytes());
    return doc.page_count();
}

void generate_pdf_calibration_template(const std::filesystem::path &pdf_path, double target_length_mm) {
    if (!(target_length_mm > 0.0)) {
        throw PdfGenerationError("Dlugosc kalibracji musi byc wieksza od 0.");
    }
    const double page_width = kA4ShortSide;
    const double page_height = kA4LongSide;
    const double longest_line = page_width - 2.0 * kSeriesMargin;
    const double length = mm_to_pt(target_length_mm);
    if (!(length <= longest_line)) {
        throw PdfGenerationError("Linia kalibracji nie miesci sie na stronie A4.");
    }

    PdfDocument doc("PDF calibration template");
    doc.add_page(page_width, page_height);
    const double x1 = (page_width - length) / 2.0;
    const double x2 = x1 + length;
    const double y = page_height / 2.0;
    const double centre_x = page_width / 2.0;

    doc.set_fill_rgb(1.0, 1.0, 1.0);
    doc.fill_rectangle(0.0, 0.0, page_width, page_height);

    doc.set_stroke_rgb(0.0, 0.0, 0.0);
    doc.set_line_width(1.8);
    doc.stroke_segment({x1, y}, {x2, y});
    doc.set_line_width(1.2);
    doc.stroke_segment({x1, y - 8.0}, {x1, y + 8.0});
    doc.stroke_segment({x2, y - 8.0}, {x2, y + 8.0});
    doc.stroke_segment({(x1 + x2) / 2.0, y - 6.0}, {(x1 + x2) / 2.0, y + 6.0});

    doc.set_fill_rgb(0.2, 0.2, 0.2);
    doc.draw_text("Szablon kalibracji PDF", centre_x, y + 10.0, 10.0, TextAlign::Centre);
    doc.draw_text("Oczekiwany wymiar od znacznika do znacznika: 100 mm", centre_x, y - 15.0, 9.0,
                  TextAlign::Centre);
    doc.draw_text("Drukuj w skali 100% bez dopasowania do strony", centre_x, y - 28.0, 9.0,
                  TextAlign::Centre);

    write_file_atomically(pdf_path, doc.to_bytes());
}

void _draw_ruler(PdfDocument &doc, double chord_mm, std::optional<double> display_chord_mm, double slot_x,
                 double slot_width, double ruler_y) {
    const double length = calibrated_ruler_length(chord_mm, display_chord_mm);
    if (const std::optional<double> ruler_x = slot_ruler_left_x(length, slot_x, slot_width)) {
        draw_ruler(doc, *ruler_x, length, ruler_y);
    }
}

} // namespace velmora
