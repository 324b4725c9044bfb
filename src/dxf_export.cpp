/*
 * Writes airfoil profiles into an R12 DXF text file. A single template and a series of chords both
 * become a list of variants and go through generate_airfoil_variants_series_dxf. That function
 * checks every chord and picks Windows-1250 or ASCII text from the title and names. It then writes
 * the header, stacks each profile bottom to top with its label and optional rib, closes the
 * entities section and hands the finished text to write_file_atomically. The whole document grows
 * in one reserved string. Each DXF group is a code line followed by a value line, both ending in
 * kNativeLineEnding.
 */
#include "dxf_export.h"

#include "file_io.h"
#include "text/numbers.h"
#include "text/windows_1250.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace velmora {

namespace {

// Layer names, written under group code 8 of each entity, keep outline, labels, rib contour and
// spar lines apart.
constexpr const char *kOutlineLayer = "AIRFOIL";
constexpr const char *kLabelLayer = "LABELS";
constexpr const char *kRibLayer = "ZEBRO";
constexpr const char *kSparLayer = "DZWIGAR";
constexpr double kGapBetweenProfilesMm = 30.0;
constexpr double kLabelAboveProfileMm = 8.0;
constexpr double kLabelHeightMm = 4.0;
// Floor for a profile's x extent in _scale_outline_to_chord, so that points all sharing one x give
// a very large scale instead of a division by zero.
constexpr double kSmallestOutlineChord = 1e-12;
constexpr const char *kUndrawableCoordinatesMessage =
    "Profil zawiera wspolrzedne, ktorych nie mozna narysowac (nieskonczone lub nieokreslone).";

// A chord that is not a finite number would write "nan" or "inf" into the coordinates, which
// no CAD program reads, so it is refused like a chord of zero.
bool is_drawable_chord(double chord_mm) {
    // NaN, infinities, 0 and negative chords all fail; 0.001 passes.
    return std::isfinite(chord_mm) && chord_mm > 0.0;
}

// The file is written straight into one text, line after line: a drawing of a thousand
// profiles has millions of lines, too many to keep as strings of their own.
void append_line(std::string &out, std::string_view line) {
    out.append(line);
    out.append(kNativeLineEnding);
}

void append_pair(std::string &out, std::string_view code, std::string_view value) {
    append_line(out, code);
    append_line(out, value);
}

// A coordinate with six decimals (format_fixed's digits, without a string of its own).
void append_coordinate(std::string &out, std::string_view code, double value) {
    append_line(out, code);
    // 64 bytes hold fixed six-decimal digits of ordinary values, so 12.5 becomes "12.500000". A
    // value too large for the buffer reports an error, and a non-finite value is not written by
    // to_chars. Both fall back to format_fixed.
    char digits[64];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 6);
    if (std::isfinite(value) && error == std::errc{}) {
        append_line(out, std::string_view(digits, static_cast<std::size_t>(end - digits)));
    } else {
        append_line(out, format_fixed(value, 6));
    }
}

// A raw line break inside a value would shift every following code/value pair of the file.
std::string line_breaks_to_blanks(std::string text) {
    // Each CR and each LF becomes one space, so "a\r\nb" turns into "a  b".
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// Dropping every byte of a multi-byte UTF-8 sequence drops the whole character.
std::string ascii_only(const std::string &text) {
    std::string ascii;
    ascii.reserve(text.size());
    for (const char c : text) {
        // Bytes of 0x80 and above are skipped, so "Aż" is written as "A".
        if (static_cast<unsigned char>(c) < 0x80) {
            ascii += c;
        }
    }
    return ascii;
}

std::string profile_label(std::size_t idx, const TemplateVariant &variant) {
    // For idx 3, name "NACA" and chord 150 this gives "3: NACA | Chord 150.00 mm".
    return std::to_string(idx) + ": " + variant.name + " | Chord " + format_fixed(variant.chord_mm, 2) +
           " mm";
}

void validate_variants(const std::vector<TemplateVariant> &variants) {
    // A variants list can be passed in directly, so the empty-list and chord checks are repeated
    // here.
    if (variants.empty()) {
        throw DxfGenerationError("Brak profili do wygenerowania.");
    }
    for (const auto &variant : variants) {
        if (!is_drawable_chord(variant.chord_mm)) {
            throw DxfGenerationError("Kazda cieciwa musi byc wieksza od 0.");
        }
    }
}

// The rib of a placed profile: its contour and its spars' centre lines, moved up with the
// outline. In a series the message names the member.
void append_rib(std::string &document, const TemplateVariant &variant, std::size_t idx, bool in_series,
                double offset_y, const RibFeatures &rib) {
    RibCut cut;
    // The rib is built from the outline at its own chord, independently of the placed outline. Its
    // geometry errors become DxfGenerationError so that callers see one error type.
    try {
        cut = build_rib(rib_outline_at_chord(variant.upper, variant.lower, variant.chord_mm),
                        variant.chord_mm, rib);
    } catch (const RibGeometryError &error) {
        // The "Profil N: " prefix is added only when more than one profile is drawn.
        throw DxfGenerationError((in_series ? "Profil " + std::to_string(idx) + ": " : std::string()) +
                                 error.what());
    }
    // Only y is shifted, by the same offset as the outline, so the rib lies over its profile.
    for (Point &p : cut.contour) {
        p.y += offset_y;
    }
    _append_dxf_polyline_closed(document, cut.contour, kRibLayer);
    for (const RibSparMark &mark : cut.spar_marks) {
        _append_dxf_line(document, {mark.from.x, mark.from.y + offset_y}, {mark.to.x, mark.to.y + offset_y},
                         kSparLayer);
    }
}

// Lays the profiles out bottom to top: each profile's lowest point sits on the stacking cursor,
// its label 8 mm above its highest point, and the next profile 30 mm higher up.
void append_column(std::string &document, const std::vector<TemplateVariant> &variants,
                   const RibFeatures &rib, DxfTextEncoding encoding) {
    double cursor_y = 0.0;
    for (std::size_t i = 0; i < variants.size(); ++i) {
        const TemplateVariant &variant = variants[i];
        const std::vector<Point> outline = _build_outline(variant.upper, variant.lower);
        // A closed polyline needs at least two vertices.
        if (outline.size() < 2) {
            throw DxfGenerationError("Profil ma za malo punktow do rysowania.");
        }
        std::vector<Point> placed = _scale_outline_to_chord(outline, variant.chord_mm);
        // Checked after scaling: finite points whose extent overflows give no numbers either.
        if (!_all_points_finite(placed)) {
            throw DxfGenerationError(kUndrawableCoordinatesMessage);
        }
        const auto [lowest, highest] = std::minmax_element(
            placed.begin(), placed.end(), [](const Point &a, const Point &b) { return a.y < b.y; });
        const double min_y = lowest->y;
        const double max_y = highest->y;
        // With cursor 0, min_y -6 and max_y 8, offset_y is 6. The profile then spans 0 to 14, its
        // label sits at 22 and the cursor moves to 44.
        const double offset_y = cursor_y - min_y;
        for (Point &p : placed) {
            p.y += offset_y;
        }
        _append_dxf_text(document, 0.0, offset_y + max_y + kLabelAboveProfileMm, kLabelHeightMm,
                         profile_label(i + 1, variant), kLabelLayer, encoding);
        _append_dxf_polyline_closed(document, placed, kOutlineLayer);
        if (has_rib_features(rib)) {
            append_rib(document, variant, i + 1, variants.size() > 1, offset_y, rib);
        }
        cursor_y += (max_y - min_y) + kGapBetweenProfilesMm;
    }
}

// Room for the whole file at once: a vertex takes about 70 bytes.
std::size_t expected_size(const std::vector<TemplateVariant> &variants) {
    // Each variant adds its point count plus 10 for entity overhead, at 80 bytes each. One variant
    // of 100+100 points gives 1024 + 80*210 = 17824 bytes.
    std::size_t points = 0;
    for (const TemplateVariant &variant : variants) {
        points += variant.upper.size() + variant.lower.size() + 10;
    }
    return 1024 + 80 * points;
}

} // namespace

void generate_airfoil_template_dxf(const std::filesystem::path &path, const std::string &name,
                                   const std::vector<Point> &upper, const std::vector<Point> &lower,
                                   double chord_mm, const RibFeatures &rib) {
    // Checked here so a single template reports the singular message before any variant is built.
    if (!is_drawable_chord(chord_mm)) {
        throw DxfGenerationError("Cieciwa musi byc wieksza od 0.");
    }
    generate_airfoil_variants_series_dxf(path, {TemplateVariant{name, upper, lower, chord_mm}},
                                         name + " - template", rib);
}

void generate_airfoil_series_dxf(const std::filesystem::path &path, const std::string &name,
                                 const std::vector<Point> &upper, const std::vector<Point> &lower,
                                 const std::vector<double> &chords_mm, const RibFeatures &rib) {
    // The series gets its own empty-list message. A bad chord is refused before any copy of the
    // surfaces is made.
    if (chords_mm.empty()) {
        throw DxfGenerationError("Brak cieciw do wygenerowania.");
    }
    if (!std::all_of(chords_mm.begin(), chords_mm.end(), is_drawable_chord)) {
        throw DxfGenerationError("Kazda cieciwa musi byc wieksza od 0.");
    }
    std::vector<TemplateVariant> variants;
    variants.reserve(chords_mm.size());
    for (const double chord_mm : chords_mm) {
        variants.push_back(TemplateVariant{name, upper, lower, chord_mm});
    }
    generate_airfoil_variants_series_dxf(path, variants, name + " - series", rib);
}

void generate_airfoil_variants_series_dxf(const std::filesystem::path &path,
                                          const std::vector<TemplateVariant> &variants,
                                          const std::string &title, const RibFeatures &rib) {
    validate_variants(variants);
    // One text with a Windows-1250 letter outside ASCII switches the whole file, header included,
    // to code page 1250.
    std::vector<std::string> texts{title};
    for (const TemplateVariant &variant : variants) {
        texts.push_back(variant.name);
    }
    const DxfTextEncoding encoding = _choose_dxf_text_encoding(texts);
    std::string document = _begin_dxf_document(title, encoding);
    // The estimate is doubled when rib features are drawn, since a rib contour roughly repeats the
    // outline.
    document.reserve(expected_size(variants) + (has_rib_features(rib) ? expected_size(variants) : 0));
    append_column(document, variants, rib, encoding);
    _end_dxf_document(document);
    // Every error above is thrown before this call, so a failed generation never touches the file
    // at path.
    write_file_atomically(path, document);
}

std::vector<Point> _scale_outline_to_chord(const std::vector<Point> &outline, double chord_mm) {
    if (outline.empty()) {
        return {};
    }
    // x is shifted so the leftmost point lands on 0, while y keeps its origin. Both axes share one
    // scale. With x from 0 to 1 and a chord of 200, point (0.5, 0.06) becomes (100, 12).
    const auto [leftmost, rightmost] = std::minmax_element(
        outline.begin(), outline.end(), [](const Point &a, const Point &b) { return a.x < b.x; });
    const double min_x = leftmost->x;
    const double outline_chord = std::max(rightmost->x - min_x, kSmallestOutlineChord);
    const double scale = chord_mm / outline_chord;
    std::vector<Point> scaled;
    scaled.reserve(outline.size());
    for (const Point &p : outline) {
        scaled.push_back(Point{(p.x - min_x) * scale, p.y * scale});
    }
    return scaled;
}

DxfTextEncoding _choose_dxf_text_encoding(const std::vector<std::string> &texts) {
    // Any single text is enough to select Windows1250, including the title; otherwise ASCII is
    // used.
    return std::any_of(texts.begin(), texts.end(), has_windows_1250_letter_outside_ascii)
               ? DxfTextEncoding::Windows1250
               : DxfTextEncoding::Ascii;
}

void _append_dxf_text(std::string &document, double x, double y, double height, const std::string &text,
                      const std::string &layer, DxfTextEncoding encoding) {
    // Line breaks are removed before encoding. ASCII mode drops every non-ASCII byte, while the
    // other mode goes through to_windows_1250_dropping_others.
    const std::string one_line = line_breaks_to_blanks(text);
    const std::string written = encoding == DxfTextEncoding::Windows1250
                                    ? to_windows_1250_dropping_others(one_line)
                                    : ascii_only(one_line);
    // TEXT groups: 10/20/30 give the insertion point, 40 the height and 1 the string.
    append_pair(document, "0", "TEXT");
    append_pair(document, "8", layer);
    append_coordinate(document, "10", x);
    append_coordinate(document, "20", y);
    append_pair(document, "30", "0.0");
    append_coordinate(document, "40", height);
    append_pair(document, "1", written);
}

void _append_dxf_line(std::string &document, const Point &from, const Point &to, const std::string &layer) {
    // LINE groups: 10/20/30 give the start point, 11/21/31 the end point, with z always 0.
    append_pair(document, "0", "LINE");
    append_pair(document, "8", layer);
    append_coordinate(document, "10", from.x);
    append_coordinate(document, "20", from.y);
    append_pair(document, "30", "0.0");
    append_coordinate(document, "11", to.x);
    append_coordinate(document, "21", to.y);
    append_pair(document, "31", "0.0");
}

void _append_dxf_polyline_closed(std::string &document, const std::vector<Point> &points,
                                 const std::string &layer) {
    // Old-style POLYLINE: a header entity, then one VERTEX entity per point, then SEQEND. The
    // header's own point is a placeholder at the origin.
    append_pair(document, "0", "POLYLINE");
    append_pair(document, "8", layer);
    append_pair(document, "66", "1"); // vertices follow
    append_pair(document, "70", "1"); // closed: no vertex repeats the first one
    append_pair(document, "10", "0.0");
    append_pair(document, "20", "0.0");
    append_pair(document, "30", "0.0");
    for (const Point &p : points) {
        // Each vertex repeats the layer and carries vertex flag 70 = 0.
        append_pair(document, "0", "VERTEX");
        append_pair(document, "8", layer);
        append_coordinate(document, "10", p.x);
        append_coordinate(document, "20", p.y);
        append_pair(document, "30", "0.0");
        append_pair(document, "70", "0");
    }
    // SEQEND ends the vertex run; without it a reader would take the following entities as part of
    // the polyline.
    append_pair(document, "0", "SEQEND");
    append_pair(document, "8", layer);
    append_pair(document, "10", "0.0");
    append_pair(document, "20", "0.0");
    append_pair(document, "30", "0.0");
}

std::string _begin_dxf_document(const std::string &title, DxfTextEncoding encoding) {
    const bool central_european = encoding == DxfTextEncoding::Windows1250;
    const std::string one_line_title = line_breaks_to_blanks(title);
    // clang-format off
    const std::vector<std::string> head = {
        "0", "SECTION",
        "2", "HEADER",
        "9", "$ACADVER",     "1",  "AC1009",
        "9", "$INSUNITS",    "70", "4",
        "9", "$DWGCODEPAGE", "3",  central_european ? "ANSI_1250" : "ANSI_1252",
        "9", "$LASTSAVEDBY", "1",  central_european ? to_windows_1250_dropping_others(one_line_title)
                                                    : one_line_title,
        "0", "ENDSEC",
        "0", "SECTION", "2", "TABLES", "0", "ENDSEC",
        "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC",
        "0", "SECTION", "2", "ENTITIES"};
    // clang-format on
    return join_lines_native(head);
}

void _end_dxf_document(std::string &document) {
    // Closes the ENTITIES section that _begin_dxf_document left open and ends the file.
    append_pair(document, "0", "ENDSEC");
    append_pair(document, "0", "EOF");
}

} // namespace velmora
