#pragma once
// Ribs nested on sheets as SVG files for laser cutters: one file per sheet, at true size
// (width and height in mm, the viewBox in millimetres), so that every reader takes them 1:1.
//
// One file per sheet, because laser software takes one SVG as one job on the bed: SVG 1.1 has
// no pages, and sheets side by side in one file would have to be pulled apart by hand. Each
// rib is one closed path in the cut colour (#ff0000, no fill, 0.1 mm hairline) with its label
// inside it in the engrave colour (#0000ff), both in a group whose id comes from the name; the
// sheet's outline is drawn in green (#00ff00) on a layer of its own, for the laser to skip.
//
// The print calibration never applies here: files for machines are exact.

#include "models.h"
#include "sheet_layout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// Lays the variants out on sheets and writes one SVG per sheet (the path itself for one
// sheet, "stem_1.svg" ... "stem_n.svg" for more). Everything is validated and laid out before
// the first file is written: SheetLayoutError leaves no file behind. Returns the files written,
// in sheet order.
std::vector<std::filesystem::path> generate_nested_svg(const std::filesystem::path &svg_path,
                                                       const std::vector<TemplateVariant> &variants,
                                                       const std::string &title,
                                                       const SheetLayoutOptions &options = {});

// The whole SVG text of one sheet of the layout. `title` goes into the file's <title>.
std::string compose_sheet_svg(const SheetLayout &layout, std::size_t sheet, const std::string &title);

// An XML id made from a name: "rib-3-" and the name's ASCII letters, digits, '-', '.' and '_',
// every other run of characters as one '_', cut to 40 characters.
std::string _svg_rib_id(std::size_t index, const std::string &name);

} // namespace velmora
