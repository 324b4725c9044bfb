/*
 * Writes one SVG drawing per sheet of the shared layout, built with pugixml. compose_sheet_svg
 * sizes the page to the sheet's length by width in millimetres, then adds a layer with the sheet's
 * outline and a layer of rib groups, each with a title, its cut path and its engraved label. The
 * layout's y runs up from the lower left corner while SVG's y runs down, so every y is written as
 * the sheet width minus y. All text passes through xml_text before it enters the document;
 * generate_nested_svg lays out the variants and hands compose_sheet_svg to write_sheet_files.
 */
#include "svg_export.h"

#include "text/numbers.h"
#include "text/unicode_text.h"

#include <pugixml.hpp>

#include <cmath>
#include <sstream>

namespace velmora {

namespace {

constexpr const char *kCutColour = "#ff0000";
constexpr const char *kEngraveColour = "#0000ff";
constexpr const char *kSheetColour = "#00ff00";
constexpr const char *kHairline = "0.1";
constexpr std::size_t kLongestIdName = 40;

// Engraved labels: up to 4 mm high, never under 1.5 mm. The reader's sans-serif font may be
// wider than Helvetica (DejaVu Sans is about 14 % wider), so widths are counted 15 % wider.
const LabelStyle kSvgLabelStyle{4.0, 1.5, 0.5, 1.15, 0.75, 0.25};

// Coordinates to 0.001 mm, a point as separator under every locale, no needless zeros.
std::string number(double mm) {
    return format_trimmed(mm, 3);
}

// Text as XML 1.0 can hold it: damaged UTF-8 dropped, control characters (line breaks among
// them) as blanks, and the two non-characters U+FFFE and U+FFFF left out. The XML library
// escapes <, &, > and quotes.
std::string xml_text(const std::string &text) {
    // Invalid UTF-8 is removed first, so the byte checks below only meet whole sequences.
    const std::string utf8 = decode_utf8_dropping_invalid(text);
    std::string clean;
    clean.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        // Control bytes, tab and line breaks among them, become blanks, since XML 1.0 forbids most
        // of them and a label stays on one line.
        if (byte < 0x20 || byte == 0x7F) {
            clean += ' ';
        } else if (byte == 0xEF && i + 2 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) == 0xBF &&
                   (static_cast<unsigned char>(utf8[i + 2]) & 0xFE) == 0xBE) {
            i += 2; // U+FFFE or U+FFFF
        } else {
            clean += utf8[i];
        }
    }
    return clean;
}

// The outline as one closed path; a last point that repeats the first is left to "Z".
std::string path_data(const std::vector<Point> &outline, double sheet_width) {
    std::size_t count = outline.size();
    // More than two points are needed before a repeated last point is dropped, so a two-point
    // outline keeps both.
    if (count > 2 && _points_almost_equal(outline.front(), outline.back())) {
        --count;
    }
    std::string d;
    d.reserve(count * 18);
    for (std::size_t i = 0; i < count; ++i) {
        // The first point opens with M, the second with L, and later points continue the implied
        // line-to after a space; e.g. (0,0), (10,5), (20,0) on a 100 mm wide sheet give "M0,100
        // L10,95 20,100 Z".
        d += i == 0 ? "M" : i == 1 ? " L" : " ";
        d += number(outline[i].x);
        d += ',';
        d += number(sheet_width - outline[i].y);
    }
    return d + " Z";
}

// The sheet's rectangle, its length across the page and its width down, alone on an Inkscape layer
// labelled as not to be cut.
void add_sheet_layer(pugi::xml_node svg, const SheetLayout &layout) {
    pugi::xml_node layer = svg.append_child("g");
    layer.append_attribute("id") = "arkusz";
    layer.append_attribute("inkscape:groupmode") = "layer";
    layer.append_attribute("inkscape:label") = "Arkusz (nie ciac)";
    pugi::xml_node rect = layer.append_child("rect");
    rect.append_attribute("x") = "0";
    rect.append_attribute("y") = "0";
    rect.append_attribute("width") = number(layout.length_mm).c_str();
    rect.append_attribute("height") = number(layout.width_mm).c_str();
    rect.append_attribute("fill") = "none";
    rect.append_attribute("stroke") = kSheetColour;
    rect.append_attribute("stroke-width") = kHairline;
}

void add_rib(pugi::xml_node layer, const SheetRib &rib, double sheet_width) {
    // The label is placed in layout coordinates; its y is flipped like the path, and text-anchor
    // middle centres the text on the label's point, so no text width is needed here.
    const LabelPlacement label = rib_label(rib, kSvgLabelStyle);
    pugi::xml_node group = layer.append_child("g");
    // The id comes from _svg_rib_id, which holds only plain ASCII characters and keeps the rib's
    // number.
    group.append_attribute("id") = _svg_rib_id(rib.index, rib.name).c_str();
    group.append_child("title").text() = xml_text(label.text).c_str();

    pugi::xml_node path = group.append_child("path");
    path.append_attribute("d") = path_data(rib.outline, sheet_width).c_str();
    path.append_attribute("fill") = "none";
    path.append_attribute("stroke") = kCutColour;
    path.append_attribute("stroke-width") = kHairline;

    pugi::xml_node text = group.append_child("text");
    text.append_attribute("x") = number(label.baseline_centre.x).c_str();
    text.append_attribute("y") = number(sheet_width - label.baseline_centre.y).c_str();
    text.append_attribute("font-family") = "Helvetica, Arial, sans-serif";
    text.append_attribute("font-size") = number(label.em_mm).c_str();
    text.append_attribute("text-anchor") = "middle";
    text.append_attribute("fill") = kEngraveColour;
    text.append_attribute("stroke") = "none";
    text.text() = xml_text(label.text).c_str();
}

} // namespace

// Keeps ASCII letters, digits, '-', '.' and '_' from the name and turns each run of other bytes
// into one '_', stopping at 40 kept characters; e.g. index 0 and "NACA 2412 (v2)" give
// "rib-1-NACA_2412_v2_".
std::string _svg_rib_id(std::size_t index, const std::string &name) {
    std::string id = "rib-" + std::to_string(index + 1) + "-";
    std::size_t kept = 0;
    bool replaced = false;
    for (const char c : name) {
        if (kept >= kLongestIdName) {
            break;
        }
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '.' || c == '_';
        if (plain) {
            id += c;
            ++kept;
            replaced = false;
        } else if (!replaced) {
            id += '_';
            ++kept;
            replaced = true;
        }
    }
    return id;
}

std::string compose_sheet_svg(const SheetLayout &layout, std::size_t sheet, const std::string &title) {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";

    pugi::xml_node svg = doc.append_child("svg");
    svg.append_attribute("xmlns") = "http://www.w3.org/2000/svg";
    svg.append_attribute("xmlns:inkscape") = "http://www.inkscape.org/namespaces/inkscape";
    svg.append_attribute("version") = "1.1";
    // The page's width is the sheet's length, because the chords run along the sheet, as in the
    // sheet layer's rectangle.
    svg.append_attribute("width") = (number(layout.length_mm) + "mm").c_str();
    svg.append_attribute("height") = (number(layout.width_mm) + "mm").c_str();
    svg.append_attribute("viewBox") =
        ("0 0 " + number(layout.length_mm) + " " + number(layout.width_mm)).c_str();
    svg.append_child("title").text() = xml_text(title).c_str();
    svg.append_child("desc").text() =
        ("Arkusz " + std::to_string(sheet + 1) + "/" + std::to_string(layout.sheets.size()) + ", " +
         number(layout.width_mm) + " x " + number(layout.length_mm) +
         " mm; 1 jednostka = 1 mm; czerwony: ciecie, niebieski: grawer, zielony: krawedz arkusza")
            .c_str();

    add_sheet_layer(svg, layout);
    pugi::xml_node ribs = svg.append_child("g");
    ribs.append_attribute("id") = "zebra";
    ribs.append_attribute("inkscape:groupmode") = "layer";
    ribs.append_attribute("inkscape:label") = "Zebra";
    // at() throws std::out_of_range for a sheet index past the layout.
    for (const SheetRib &rib : layout.sheets.at(sheet)) {
        add_rib(ribs, rib, layout.width_mm);
    }

    std::ostringstream out;
    // Saved as indented UTF-8; pugixml's skip-control-chars flag leaves control characters out of
    // the written text.
    doc.save(out, "  ", pugi::format_indent | pugi::format_skip_control_chars, pugi::encoding_utf8);
    return out.str();
}

std::vector<std::filesystem::path> generate_nested_svg(const std::filesystem::path &svg_path,
                                                       const std::vector<TemplateVariant> &variants,
                                                       const std::string &title,
                                                       const SheetLayoutOptions &options) {
    const SheetLayout layout = lay_out_on_sheets(variants, options);
    return write_sheet_files(svg_path, layout, title, [&](std::size_t sheet, const std::string &sheet_title) {
        return compose_sheet_svg(layout, sheet, sheet_title);
    });
}

} // namespace velmora
