#pragma once
// Full-size profile templates as DXF drawings (ASCII, release 12, millimetres). Each profile is
// one closed polyline with a one-line text label above it; profiles are stacked upwards in one
// column. The file is composed here line by line: the format we need is small and exact.

#include "geometry/rib.h"
#include "models.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora {

// A template that cannot be drawn. what() is the ready Polish message.
class DxfGenerationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One profile at one chord; the drawing's title is "{name} - template".
//
// With rib features, each profile also gets its rib: the cut contour as a closed polyline on
// the layer "ZEBRO" and each spar's centre line (from the notch's floor to the airfoil's face)
// as a line on the layer "DZWIGAR"; the outline stays on its layer. A rib that cannot be cut is
// a DxfGenerationError with the rib's message.
void generate_airfoil_template_dxf(const std::filesystem::path &path, const std::string &name,
                                   const std::vector<Point> &upper, const std::vector<Point> &lower,
                                   double chord_mm, const RibFeatures &rib = {});

// One profile at each chord of the list, in order; the drawing's title is "{name} - series".
void generate_airfoil_series_dxf(const std::filesystem::path &path, const std::string &name,
                                 const std::vector<Point> &upper, const std::vector<Point> &lower,
                                 const std::vector<double> &chords_mm, const RibFeatures &rib = {});

// Every variant at its own chord, in order, bottom to top. Validates everything before writing,
// so a failure leaves no file behind and an existing file unchanged.
void generate_airfoil_variants_series_dxf(const std::filesystem::path &path,
                                          const std::vector<TemplateVariant> &variants,
                                          const std::string &title = "Airfoil series",
                                          const RibFeatures &rib = {});

// Scales the outline so that its x extent equals chord_mm, with the leading edge at x = 0.
// y is scaled by the same factor and not shifted.
std::vector<Point> _scale_outline_to_chord(const std::vector<Point> &outline, double chord_mm);

// How the texts of a file are written. Plain ASCII files keep the code page 1252 header, so
// they are the same bytes as ever; a file whose names hold Central European letters is written
// in code page 1250, which CAD programs decode into those letters.
enum class DxfTextEncoding {
    Ascii,       // labels lose every character outside ASCII; the title is written as it is
    Windows1250, // labels and title in code page 1250; characters it lacks are dropped
};

// Windows1250 when any of the file's texts (title, names) holds a character outside ASCII that
// the code page can write, Ascii otherwise.
DxfTextEncoding _choose_dxf_text_encoding(const std::vector<std::string> &texts);

// The file is written as text from its first line to its last: _begin_dxf_document, the
// entities appended one after the other, _end_dxf_document. Every line ends with the native
// line ending; an entity's lines are its group codes and values, alternating.

// The file up to its entities: header, empty TABLES and BLOCKS, the start of ENTITIES. Line
// breaks in the title become blanks. The header names the code page of the encoding, and the
// title is written in it.
std::string _begin_dxf_document(const std::string &title, DxfTextEncoding encoding = DxfTextEncoding::Ascii);

// A TEXT entity, left-aligned on its baseline at (x, y). Line breaks in the text become blanks;
// characters outside ASCII are written or dropped as the encoding says.
void _append_dxf_text(std::string &document, double x, double y, double height, const std::string &text,
                      const std::string &layer, DxfTextEncoding encoding = DxfTextEncoding::Ascii);

// A LINE from one point to the other.
void _append_dxf_line(std::string &document, const Point &from, const Point &to, const std::string &layer);

// A closed POLYLINE with one VERTEX per point, in order, and its SEQEND.
void _append_dxf_polyline_closed(std::string &document, const std::vector<Point> &points,
                                 const std::string &layer);

// The end of the entities and of the file.
void _end_dxf_document(std::string &document);

} // namespace velmora
