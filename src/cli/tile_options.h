#pragma once
// The options of a PDF template over several pages (--tile): the overlap between neighbouring
// pages; the paper is --paper's, as for the compact series.

#include "tiled_pdf_export.h"

#include <string>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace velmora::cli {

struct TileArguments {
    bool tile = false;
    std::string overlap;
};

// --tile and --overlap MM (which needs --tile); returns --tile.
CLI::Option *add_tile_options(CLI::App &command, TileArguments &arguments);

// The tiled document's options: `paper` (checked already), the overlap typed or 10 mm. An
// overlap that does not read as a number throws UsageError; one outside 0 to 50 mm is refused by
// the writer with its own message, before anything is written.
TiledPdfOptions checked_tile_options(const TileArguments &arguments, const std::string &paper,
                                     const RibFeatures &rib);

} // namespace velmora::cli
