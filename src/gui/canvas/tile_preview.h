#pragma once
// The preview of a template over several pages: the grid of pages as the printer makes them,
// overlapping by the chosen width, over the outline at the same scale. Printed pages are drawn
// dark with their page number; pages left out (nothing of the outline on them) light. A pure
// function to a display list, like every canvas of the program.

#include "gui/canvas/display_list.h"
#include "tiled_pdf_export.h"

namespace velmora {

// `first_page` is the document's number of the variant's first printed page.
DisplayList draw_tile_preview(const TiledVariant &grid, std::size_t first_page, double width, double height);

} // namespace velmora
