#pragma once
// Ribs nested on sheets as DXF drawings for CNC cutters and laser software that take DXF: one
// drawing per sheet, in millimetres, composed with the DXF writer's own entities. Each rib is
// one closed polyline (layer "AIRFOIL", or "ZEBRO" for a rib cut with features) with its label
// inside it (layer "LABELS"); the sheet's outline is a closed polyline on the layer "ARKUSZ"
// (sheet), for the machine to skip. No calibration: files for machines are exact.

#include "models.h"
#include "sheet_layout.h"

#include <filesystem>
#include <string>
#include <vector>

namespace velmora {

// Lays the variants out and writes one DXF per sheet ("stem_1.dxf" ... for more than one).
// SheetLayoutError before anything is written. Returns the files written, in sheet order.
std::vector<std::filesystem::path> generate_nested_dxf(const std::filesystem::path &dxf_path,
                                                       const std::vector<TemplateVariant> &variants,
                                                       const std::string &title,
                                                       const SheetLayoutOptions &options = {});

// The whole DXF text of one sheet of the layout.
std::string compose_sheet_dxf(const SheetLayout &layout, std::size_t sheet, const std::string &title,
                              bool ribs_cut_with_features);

} // namespace velmora
