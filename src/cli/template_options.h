#pragma once
// What the template commands take beside their profiles and their output: the chords, the rib
// features and the sheets or paper of a nested layout. Each group of options is added to a
// command as typed text and read once, before any work, into the same structs the window's
// dialogs fill (template_jobs.h, geometry/rib.h, sheet_layout.h, compact_pdf_export.h).

#include "compact_pdf_export.h"
#include "geometry/rib.h"
#include "models.h"
#include "sheet_layout.h"
#include "template_jobs.h"

#include <string>
#include <variant>
#include <vector>

namespace CLI {
class App;
}

namespace velmora::cli {

// The chords of a template as typed: one of --chord, --chords and --series.
struct ChordArguments {
    std::string chord;
    std::string chords;
    std::vector<std::string> series; // COUNT FIRST LAST
};

// One template at one chord, or a series at its chords (count, first, last or a list).
using ChordChoice = std::variant<double, ChordSeriesOptions, std::vector<double>>;

void add_chord_options(CLI::App &command, ChordArguments &arguments);

// Reads the chords and checks them against the limits of every template, before any work.
ChordChoice checked_chords(const ChordArguments &arguments);

// The profile at the chords as one document: a series titled "{name} - series", or for one
// chord a series of one titled "{name} - template", as the window's sheet commands make them.
SeriesDocument chords_document(const AirfoilProfile &profile, const ChordChoice &chords, double scale_factor);

// The rib features as typed, in the short forms of the rib settings file.
struct RibArguments {
    std::string sheeting_top;
    std::string sheeting_bottom;
    std::vector<std::string> spars;
    std::string le_stock;
    std::string te_stock;
};

void add_rib_options(CLI::App &command, RibArguments &arguments);

// The features typed (none when no option is given). A text that does not read, or a size the
// rib can never have (negative, a range outside 0-100 %), throws UsageError naming the option
// and the feature; whether the features fit a profile is judged when its rib is cut.
RibFeatures checked_rib_features(const RibArguments &arguments);

// The sheets or the paper of a nested layout as typed.
struct SheetArguments {
    std::string sheet; // WxL in mm
    std::string gap;
    bool no_rotation = false;
    std::string paper;
};

// --sheet WxL, --gap MM and --no-rotation; `paper` adds --paper NAME for the compact PDF.
struct SheetOptionSet {
    bool sheet = true;
    bool paper = false;
};
void add_sheet_options(CLI::App &command, SheetArguments &arguments, SheetOptionSet which);

// The sheets for machines: 100 x 1000 mm and a 3 mm gap unless typed otherwise. Sizes that do
// not read throw UsageError; sizes that make no sheet are refused by the layout itself.
SheetLayoutOptions checked_sheet_options(const SheetArguments &arguments, const RibFeatures &rib);

// The paper of the compact PDF series: A4 and a 3 mm gap unless typed otherwise; a paper the
// program does not know throws UsageError listing those it knows.
CompactPdfOptions checked_paper_options(const SheetArguments &arguments, const RibFeatures &rib);

} // namespace velmora::cli
