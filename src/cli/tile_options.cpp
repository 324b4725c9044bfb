/*
 * Adds the --tile flag and its --overlap option to a command, and reads the typed overlap into the
 * tiled PDF writer's options together with the already checked paper and the rib features.
 */
#include "cli/tile_options.h"

#include "cli/number_arguments.h"
#include "text/numbers.h"

#include <CLI/CLI.hpp>

namespace velmora::cli {

CLI::Option *add_tile_options(CLI::App &command, TileArguments &arguments) {
    const std::string group = "Pages";
    CLI::Option *tile =
        command
            .add_flag("--tile", arguments.tile,
                      "A template larger than a page at full size over several pages of --paper that "
                      "overlap by --overlap, each with its place, registration marks and a 100 mm ruler")
            ->group(group);
    // needs(tile) makes CLI11 reject --overlap given without --tile. The help text is built from
    // the writer's own constants, so it shows their current values.
    command
        .add_option("--overlap", arguments.overlap,
                    "With --tile: how far neighbouring pages overlap, in mm, 0 to " +
                        format_trimmed(kMaxTileOverlapMm, 0) + "; default " +
                        format_trimmed(kDefaultTileOverlapMm, 0))
        ->type_name("MM")
        ->group(group)
        ->needs(tile);
    return tile;
}

TiledPdfOptions checked_tile_options(const TileArguments &arguments, const std::string &paper,
                                     const RibFeatures &rib) {
    TiledPdfOptions options;
    options.paper = paper;
    // An overlap that was not typed keeps TiledPdfOptions' default. Its range is left to the
    // writer.
    if (!arguments.overlap.empty()) {
        options.overlap_mm = parse_number_argument("--overlap", arguments.overlap);
    }
    options.rib_features = rib;
    return options;
}

} // namespace velmora::cli
