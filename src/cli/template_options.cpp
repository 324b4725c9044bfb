/*
 * Declares the template commands' chord, rib and sheet options on a CLI11 command as plain
 * strings, and converts those strings into the chord choice, rib features and layout option
 * structs that the rest of the program uses. The add_* functions must run before CLI11 parses the
 * command line, because parsing fills the argument structs they bind; the checked_* functions run
 * after parsing. Each parse or check failure becomes a UsageError that names the option. The rib
 * features are read first because checked_sheet_options and checked_paper_options copy them into
 * their results.
 */
#include "cli/template_options.h"

#include "cli/cli_context.h"
#include "cli/number_arguments.h"
#include "rib_settings.h"

#include <CLI/CLI.hpp>

#include <string_view>

namespace velmora::cli {

namespace {

// The rib's short forms are read by the rib settings' own parsers; their messages say what the
// form should be, and the option in front says where it was typed.
template <typename Parse> auto read_feature(const char *option, const std::string &text, Parse parse) {
    try {
        return parse(text);
    } catch (const RibFeatureTextError &error) {
        // Only the rib parsers' own error type is caught here; it is rethrown with the option name
        // in front, as in "--spar: " followed by the parser's message.
        throw UsageError(std::string(option) + ": " + error.what());
    }
}

// "A4, A3, Letter, Legal"
std::string paper_names() {
    std::string names;
    for (const PaperSize &size : paper_sizes()) {
        // A separator goes only between names, so one paper gives just its name and an empty table
        // gives an empty string.
        names += (names.empty() ? "" : ", ") + std::string(size.name);
    }
    return names;
}

} // namespace

void add_chord_options(CLI::App &command, ChordArguments &arguments) {
    auto *chord =
        command.add_option("--chord", arguments.chord, "One template at this chord, in mm")->type_name("MM");
    auto *chords =
        command
            .add_option("--chords", arguments.chords, "A series at these chords, in mm, separated by commas")
            ->type_name("MM,MM,...");
    // expected(3) makes CLI11 require exactly three values, which lets checked_chords rely on
    // series.size() == 3.
    auto *series = command
                       .add_option("--series", arguments.series,
                                   "A series of COUNT templates at chords from FIRST to LAST mm, evenly "
                                   "stepped, as the window's \"Generuj serie\" makes it")
                       ->type_name("COUNT FIRST LAST")
                       ->expected(3);
    // CLI11 rejects any command line that gives two of the three chord options, so at most one of
    // the argument fields is ever filled.
    chord->excludes(chords)->excludes(series);
    chords->excludes(series);
}

ChordChoice checked_chords(const ChordArguments &arguments) {
    // The branches are tried in the order chord, list, series. Because the options exclude each
    // other, only one branch can apply.
    if (!arguments.chord.empty()) {
        const double chord_mm = parse_number_argument("--chord", arguments.chord);
        check_chord_mm(chord_mm);
        return chord_mm;
    }
    if (!arguments.chords.empty()) {
        std::vector<double> chords_mm = parse_number_list_argument("--chords", arguments.chords);
        check_chord_list(chords_mm);
        return chords_mm;
    }
    if (arguments.series.size() == 3) {
        // COUNT is parsed as a count, and FIRST and LAST are parsed as numbers. All three are
        // checked together by check_chord_series, so a wrong value reports "--series".
        const ChordSeriesOptions options{parse_count_argument("--series", arguments.series[0]),
                                         parse_number_argument("--series", arguments.series[1]),
                                         parse_number_argument("--series", arguments.series[2])};
        check_chord_series(options);
        return options;
    }
    // This is reached only when none of the three options was typed.
    throw UsageError("give the chords with --chord, --chords or --series");
}

SeriesDocument chords_document(const AirfoilProfile &profile, const ChordChoice &chords,
                               double scale_factor) {
    if (const auto *chord_mm = std::get_if<double>(&chords)) {
        // A single chord becomes a series of one running from that chord to the same chord, for
        // example {1, 120, 120}. The title is then replaced so that the document reads as one
        // template.
        SeriesDocument document = build_profile_series(profile, {1, *chord_mm, *chord_mm}, scale_factor);
        document.title = profile.name + " - template";
        return document;
    }
    if (const auto *options = std::get_if<ChordSeriesOptions>(&chords)) {
        return build_profile_series(profile, *options, scale_factor);
    }
    // The variant has three alternatives and the other two were tested above, so std::get cannot
    // throw here.
    return build_profile_series_at(profile, std::get<std::vector<double>>(chords), scale_factor);
}

void add_rib_options(CLI::App &command, RibArguments &arguments) {
    const char *group = "Rib (none unless given)";
    command
        .add_option("--sheeting-top", arguments.sheeting_top,
                    "Sheeting on the upper face: its thickness in mm, over the chord from A to B % "
                    "(default the whole chord), e.g. 1.5:0-30")
        ->type_name("MM[:A-B]")
        ->group(group);
    command
        .add_option("--sheeting-bottom", arguments.sheeting_bottom,
                    "Sheeting on the lower face, as --sheeting-top")
        ->type_name("MM[:A-B]")
        ->group(group);
    command
        .add_option("--spar", arguments.spars,
                    "A notch for a spar: its centre line in mm from the leading edge or in % of the "
                    "chord, its width x depth in mm, and the face, e.g. 25%:6x6:top; repeat for more spars")
        ->type_name("POS:WxD:top|bottom")
        ->allow_extra_args(false)
        ->group(group);
    command
        .add_option("--le-stock", arguments.le_stock,
                    "The rib ends this many mm behind the leading edge, for the leading-edge stock")
        ->type_name("MM")
        ->group(group);
    command
        .add_option("--te-stock", arguments.te_stock,
                    "The rib ends this many mm before the trailing edge, for the trailing-edge stock")
        ->type_name("MM")
        ->group(group);
}

RibFeatures checked_rib_features(const RibArguments &arguments) {
    RibFeatures features;
    // A feature that was not typed keeps RibFeatures' default, so a command with no rib options
    // yields the default features.
    if (!arguments.sheeting_top.empty()) {
        features.top_sheeting = read_feature("--sheeting-top", arguments.sheeting_top, parse_sheeting_text);
    }
    if (!arguments.sheeting_bottom.empty()) {
        features.bottom_sheeting =
            read_feature("--sheeting-bottom", arguments.sheeting_bottom, parse_sheeting_text);
    }
    for (const std::string &spar : arguments.spars) {
        features.spars.push_back(read_feature("--spar", spar, parse_spar_text));
    }
    // This adapts parse_stock_text, which also takes the feature's name for its messages, to the
    // one-argument form that read_feature calls.
    const auto stock = [](const char *option, const std::string &text, const char *feature) {
        return read_feature(option, text, [&](const std::string &t) { return parse_stock_text(t, feature); });
    };
    if (!arguments.le_stock.empty()) {
        features.le_stock_mm = stock("--le-stock", arguments.le_stock, "listwa natarcia");
    }
    if (!arguments.te_stock.empty()) {
        features.te_stock_mm = stock("--te-stock", arguments.te_stock, "listwa splywu");
    }
    // Validation runs only after every feature has been read, because its checks may involve
    // several features at once. Its message is passed on without an option name, since no single
    // option caused it.
    try {
        validate_rib_features(features);
    } catch (const RibGeometryError &error) {
        throw UsageError(error.what());
    }
    return features;
}

void add_sheet_options(CLI::App &command, SheetArguments &arguments, SheetOptionSet which) {
    const char *group = "Sheets";
    // The which flags choose whether --sheet and --paper are added. --gap and --no-rotation are
    // added for every command.
    if (which.sheet) {
        command
            .add_option("--sheet", arguments.sheet,
                        "The sheet's width (across the grain) x length (along the grain, the chords' "
                        "direction) in mm; default 100x1000")
            ->type_name("WxL")
            ->group(group);
    }
    if (which.paper) {
        command
            .add_option("--paper", arguments.paper,
                        "The paper of --compact or --tile: " + paper_names() + "; default A4")
            ->type_name("NAME")
            ->group(group);
    }
    command
        .add_option("--gap", arguments.gap, "The gap between the ribs and from the edge, in mm; default 3")
        ->type_name("MM")
        ->group(group);
    command.add_flag("--no-rotation", arguments.no_rotation, "Never turn a rib by 180 degrees")->group(group);
}

SheetLayoutOptions checked_sheet_options(const SheetArguments &arguments, const RibFeatures &rib) {
    SheetLayoutOptions options;
    if (!arguments.sheet.empty()) {
        const std::string_view text = arguments.sheet;
        // The text is split at the first x or X. For example, "75X915" gives a width of "75" and a
        // length of "915", and each part is parsed as a number under "--sheet".
        const std::size_t times = text.find_first_of("xX");
        if (times == std::string_view::npos) {
            throw UsageError("--sheet: \"" + arguments.sheet +
                             "\" is not WIDTHxLENGTH in mm (e.g. 100x1000 or 75x915)");
        }
        options.sheet_width_mm = parse_number_argument("--sheet", std::string(text.substr(0, times)));
        options.sheet_length_mm = parse_number_argument("--sheet", std::string(text.substr(times + 1)));
    }
    if (!arguments.gap.empty()) {
        options.gap_mm = parse_number_argument("--gap", arguments.gap);
    }
    // The flag only turns rotation off; without it, rotation is allowed.
    options.allow_rotation = !arguments.no_rotation;
    options.rib_features = rib;
    return options;
}

CompactPdfOptions checked_paper_options(const SheetArguments &arguments, const RibFeatures &rib) {
    CompactPdfOptions options;
    if (!arguments.paper.empty()) {
        // find_paper_size returns an empty result for an unknown name; that case is reported with
        // the full list of known papers.
        const auto paper = find_paper_size(arguments.paper);
        if (!paper) {
            throw UsageError("--paper: \"" + arguments.paper + "\" is not a paper size (" + paper_names() +
                             ")");
        }
        // The table's own name is stored rather than the typed text, so later lookups of
        // options.paper use the table's form.
        options.paper = paper->name;
    }
    if (!arguments.gap.empty()) {
        options.gap_mm = parse_number_argument("--gap", arguments.gap);
    }
    options.allow_rotation = !arguments.no_rotation;
    options.rib_features = rib;
    return options;
}

} // namespace velmora::cli
