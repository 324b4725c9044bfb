/*
 * Builds the one sheet layout that every writer draws from, and writes per-sheet files.
 * lay_out_on_sheets validates the series and the rib features, draws each variant at its chord (as
 * a rib contour when features are chosen), hands the chosen shapes to nest_parts, then maps each
 * drawing, its spar marks and its chord line through the packer's placement onto its sheet. Errors
 * from the series limit, the rib geometry and the packer are rethrown as SheetLayoutError carrying
 * ready Polish messages. rib_label, bounding_box_share and the file helpers work on the finished
 * layout; write_sheet_files takes a compose callback, so each format supplies only a sheet's text.
 */
#include "sheet_layout.h"

#include "dxf_export.h"
#include "file_io.h"
#include "template_jobs.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

bool is_drawable_chord(double chord_mm) {
    // Rejects NaN and infinities as well as zero and negative chords; the comparison alone would
    // let an infinite chord through.
    return std::isfinite(chord_mm) && chord_mm > 0.0;
}

void validate_variants(const std::vector<TemplateVariant> &variants,
                       const std::optional<std::vector<double>> &label_chords_mm) {
    if (variants.empty()) {
        throw SheetLayoutError("Brak profili do wygenerowania.");
    }
    try {
        // Clamped to one above kMaxSeriesMembers, so a huge size_t count reaches
        // check_series_count as a small long long instead of wrapping to a negative value.
        check_series_count(
            static_cast<long long>(std::min<std::size_t>(variants.size(), kMaxSeriesMembers + 1)));
    } catch (const TemplateLimitError &error) {
        // The limit's message is kept and only the exception type changes, so callers catch a
        // single type.
        throw SheetLayoutError(error.what());
    }
    for (const TemplateVariant &variant : variants) {
        if (!is_drawable_chord(variant.chord_mm)) {
            throw SheetLayoutError("Kazda cieciwa musi byc wieksza od 0.");
        }
    }
    // Checked only when label chords are given; the layout later reads one label chord per variant
    // by index.
    if (label_chords_mm && label_chords_mm->size() != variants.size()) {
        throw SheetLayoutError("Liczba cieciw opisowych musi odpowiadac liczbie profili.");
    }
}

// A variant's drawing in millimetres, leading edge at x = 0, before it is placed.
struct RibDrawing {
    // The scaled outline; it is also what nested_by returns when the whole airfoil is nested.
    std::vector<Point> airfoil;                      // the outline at the chord
    // Without rib features this is a copy of airfoil, so either choice of nested shape gives the
    // same part.
    std::vector<Point> cut;                          // the rib's contour, or the outline
    std::vector<std::pair<Point, Point>> spar_marks; // with rib features
    // The shape the packer sees; lay_out_on_sheets keeps a copy of it because place_points needs
    // that same shape to map every other point list of the variant.
    const std::vector<Point> &nested_by(bool keep_airfoil_outline) const {
        return keep_airfoil_outline ? airfoil : cut;
    }
};

RibDrawing draw_variant(const TemplateVariant &variant, std::size_t index, const RibFeatures &features) {
    const std::vector<Point> outline = _build_outline(variant.upper, variant.lower);
    // Fewer than two points cannot be drawn or scaled, so the variant is refused before any
    // scaling.
    if (outline.size() < 2) {
        throw SheetLayoutError("Profil ma za malo punktow do rysowania.");
    }
    // Any NaN or infinite coordinate rejects the profile by name, before it can reach the scaling
    // or the packer.
    for (const Point &p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            throw SheetLayoutError("Profil \"" + variant.name +
                                   "\" zawiera liczby, ktorych nie da sie narysowac.");
        }
    }
    RibDrawing drawing;
    drawing.airfoil = _scale_outline_to_chord(outline, variant.chord_mm);
    if (!has_rib_features(features)) {
        drawing.cut = drawing.airfoil;
        return drawing;
    }
    try {
        // The rib is built from its own outline at the chord, not from drawing.airfoil.
        RibCut rib = build_rib(rib_outline_at_chord(variant.upper, variant.lower, variant.chord_mm),
                               variant.chord_mm, features);
        drawing.cut = std::move(rib.contour);
        for (const RibSparMark &mark : rib.spar_marks) {
            drawing.spar_marks.emplace_back(mark.from, mark.to);
        }
    } catch (const RibGeometryError &error) {
        // The geometry message gets the variant's 1-based number and chord, e.g. "Profil #3
        // (cieciwa 180.00 mm): " followed by the reason.
        throw SheetLayoutError("Profil #" + std::to_string(index + 1) + " (cieciwa " +
                               format_fixed(variant.chord_mm, 2) + " mm): " + error.what());
    }
    return drawing;
}

std::string mm(double value) {
    // Two decimals through format_trimmed, e.g. 3.0 gives "3 mm".
    return format_trimmed(value, 2) + " mm";
}

// Builds the message from the packer's excesses: a part 12.5 mm too long but not too wide reads
// "... jest za dlugi o 12.50 mm."; when both excesses are positive they are joined by " i ". A
// non-empty `area` replaces the default sheet description.
std::string too_large_message(const PartTooLargeError &error, const TemplateVariant &variant,
                              const SheetLayoutOptions &options, const std::string &area) {
    const std::string where = area.empty() ? "na arkuszu " + format_trimmed(options.sheet_width_mm, 2) +
                                                 " x " + format_trimmed(options.sheet_length_mm, 2) + " mm"
                                           : area;
    std::string message = "Profil #" + std::to_string(error.part_index + 1) + " (" + variant.name +
                          ", cieciwa " + format_fixed(variant.chord_mm, 2) + " mm) nie miesci sie " + where +
                          " z odstepem " + mm(options.gap_mm) + ": jest ";
    if (error.excess_length_mm > 0.0) {
        message += "za dlugi o " + format_fixed(error.excess_length_mm, 2) + " mm";
    }
    if (error.excess_length_mm > 0.0 && error.excess_width_mm > 0.0) {
        message += " i ";
    }
    if (error.excess_width_mm > 0.0) {
        message += "za wysoki o " + format_fixed(error.excess_width_mm, 2) + " mm";
    }
    return message + ".";
}

// Where the profile's y = 0 lands once placed: outlines are scaled about y = 0, so the chord
// line is the placed image of 0, when 0 lies within the airfoil's height.
std::optional<double> placed_chord_line(const RibDrawing &drawing, const std::vector<Point> &nested,
                                        const Placement &placement) {
    const auto [lowest, highest] =
        std::minmax_element(drawing.airfoil.begin(), drawing.airfoil.end(),
                            [](const Point &a, const Point &b) { return a.y < b.y; });
    // No chord line when the airfoil lies wholly above or below y = 0, e.g. a profile spanning y
    // from 2 to 10 mm.
    if (lowest->y > 0.0 || highest->y < 0.0) {
        return std::nullopt;
    }
    // Maps the point (0, 0) through the same placement as the rib and keeps only its y.
    return place_points({Point{0.0, 0.0}}, nested, placement).front().y;
}

std::string printable_name(const std::string &name) {
    std::string text = name;
    for (char &c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Only ASCII control bytes and DEL become blanks; bytes from 0x80 up pass unchanged, so
        // multibyte UTF-8 characters survive.
        if (byte < 0x20 || byte == 0x7F) {
            c = ' ';
        }
    }
    return text;
}

} // namespace

SheetLayout lay_out_on_sheets(const std::vector<TemplateVariant> &variants, const SheetLayoutOptions &options,
                              const std::optional<std::vector<double>> &label_chords_mm,
                              const std::string &area) {
    // The variants are checked first, so an empty series, a bad chord or mismatched label chords
    // fail before any geometry is built.
    validate_variants(variants, label_chords_mm);
    try {
        // Rib features are checked once for the whole series, before any variant is drawn.
        validate_rib_features(options.rib_features);
    } catch (const RibGeometryError &error) {
        throw SheetLayoutError(error.what());
    }
    std::vector<RibDrawing> drawings;
    std::vector<std::vector<Point>> nested;
    drawings.reserve(variants.size());
    nested.reserve(variants.size());
    for (std::size_t i = 0; i < variants.size(); ++i) {
        // draw_variant throws SheetLayoutError itself, naming the variant by its 1-based number.
        drawings.push_back(draw_variant(variants[i], i, options.rib_features));
        nested.push_back(drawings.back().nested_by(options.keep_airfoil_outline));
    }

    NestingResult nesting;
    try {
        nesting = nest_parts(nested, {options.sheet_width_mm, options.sheet_length_mm, options.gap_mm,
                                      options.allow_rotation});
    } catch (const PartTooLargeError &error) {
        // part_index counts the parts in the order they were given, which is variant order, so it
        // picks the matching variant for the message.
        throw SheetLayoutError(too_large_message(error, variants[error.part_index], options, area));
    } catch (const NestingError &error) {
        throw SheetLayoutError(error.what());
    }

    SheetLayout layout{options.sheet_width_mm, options.sheet_length_mm, {}};
    // One inner vector per sheet the packer used; placements are indexed like the variants, not by
    // sheet.
    layout.sheets.resize(nesting.sheet_count);
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const Placement &at = nesting.placements[i];
        const RibDrawing &drawing = drawings[i];
        // label_chord_mm falls back to the drawn chord when no label chords are given.
        SheetRib rib{i,
                     variants[i].name,
                     variants[i].chord_mm,
                     label_chords_mm ? (*label_chords_mm)[i] : variants[i].chord_mm,
                     at.rotated,
                     place_points(drawing.cut, nested[i], at),
                     {},
                     {},
                     placed_chord_line(drawing, nested[i], at)};
        // The airfoil is kept only when it differs from the cut; without features the outline
        // already is the airfoil.
        if (options.keep_airfoil_outline && has_rib_features(options.rib_features)) {
            rib.airfoil_outline = place_points(drawing.airfoil, nested[i], at);
        }
        for (const auto &[from, to] : drawing.spar_marks) {
            // Both ends of a spar mark go through the rib's placement, so a rotated rib turns its
            // marks with it.
            const std::vector<Point> ends = place_points({from, to}, nested[i], at);
            rib.spar_marks.emplace_back(ends[0], ends[1]);
        }
        // Ribs are appended in variant order, so each sheet's list stays in series order.
        layout.sheets[at.sheet].push_back(std::move(rib));
    }
    return layout;
}

LabelPlacement rib_label(const SheetRib &rib, const LabelStyle &style) {
    const std::string number = "#" + std::to_string(rib.index + 1);
    const std::string chord = format_fixed(rib.label_chord_mm, 2) + " mm";
    // Three texts from longest to shortest: full label, number with chord, number alone; e.g.
    // index 2 and chord 180 give "#3 NAME | 180.00 mm", "#3 | 180.00 mm", "#3".
    return place_label_inside(
        rib.outline,
        {number + " " + printable_name(rib.name) + " | " + chord, number + " | " + chord, number}, style);
}

// Each rib's axis-aligned box over its placed outline, summed and divided by sheet count times
// sheet area; e.g. two 200 x 20 mm boxes on one 100 x 1000 mm sheet give 8000 / 100000 = 0.08.
// Zero when the sheets have no area.
double bounding_box_share(const SheetLayout &layout) {
    double parts = 0.0;
    for (const auto &sheet : layout.sheets) {
        for (const SheetRib &rib : sheet) {
            const auto [left, right] =
                std::minmax_element(rib.outline.begin(), rib.outline.end(),
                                    [](const Point &a, const Point &b) { return a.x < b.x; });
            const auto [low, high] =
                std::minmax_element(rib.outline.begin(), rib.outline.end(),
                                    [](const Point &a, const Point &b) { return a.y < b.y; });
            parts += (right->x - left->x) * (high->y - low->y);
        }
    }
    const double sheets = static_cast<double>(layout.sheets.size()) * layout.width_mm * layout.length_mm;
    return sheets > 0.0 ? parts / sheets : 0.0;
}

std::vector<std::filesystem::path> sheet_file_paths(const std::filesystem::path &path, std::size_t count) {
    // One sheet keeps the path as given; otherwise e.g. out/ribs.dxf with 3 gives out/ribs_1.dxf
    // to out/ribs_3.dxf. A count of 0 gives an empty list.
    if (count == 1) {
        return {path};
    }
    std::vector<std::filesystem::path> paths;
    paths.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        std::filesystem::path name = path.stem();
        name += "_" + std::to_string(k);
        name += path.extension();
        paths.push_back(path.parent_path() / name);
    }
    return paths;
}

std::vector<std::filesystem::path>
write_sheet_files(const std::filesystem::path &path, const SheetLayout &layout, const std::string &title,
                  const std::function<std::string(std::size_t sheet, const std::string &title)> &compose) {
    // Sheets are composed and written one at a time, each through write_file_atomically, so an
    // error on a later sheet leaves the earlier files already written.
    const std::size_t count = layout.sheets.size();
    const std::vector<std::filesystem::path> paths = sheet_file_paths(path, count);
    for (std::size_t sheet = 0; sheet < count; ++sheet) {
        // Sheet numbers in the title count from 1, e.g. "Title | arkusz 2/3".
        const std::string sheet_title =
            count == 1 ? title
                       : title + " | arkusz " + std::to_string(sheet + 1) + "/" + std::to_string(count);
        write_file_atomically(paths[sheet], compose(sheet, sheet_title));
    }
    return paths;
}

} // namespace velmora
