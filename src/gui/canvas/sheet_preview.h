#pragma once
// The preview of a sheet layout: every sheet (or page) as a rectangle, in a grid that makes the
// sheets as large as the canvas allows, with each rib's outline on it and the sheet's number
// above it. A pure function to a display list, like every canvas of the program.

#include "gui/canvas/display_list.h"
#include "sheet_layout.h"

namespace velmora {

// Sheets of material show their cut lines red on a green sheet edge; pages of paper show black
// templates (and the grey airfoil outline around a rib cut with features) on a grey page edge.
enum class SheetPreviewKind { Material, Paper };

// At most this many sheets are drawn; a last line says how many more there are.
inline constexpr std::size_t kMaxPreviewSheets = 60;

DisplayList draw_sheet_preview(const SheetLayout &layout, SheetPreviewKind kind, double width, double height);

} // namespace velmora
