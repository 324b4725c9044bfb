// Templates on the command line: one profile at one chord, at a list of chords or at a linear
// series of chords, and the two-profile blend, as PDF, DXF or SVG, with or without the rib's
// features. Every document is built by the same core functions as the window's commands
// (template_jobs.h and the writers), so both make the same files; the PDF chords pass through
// the print calibration, the DXF and SVG chords are drawn as typed. A series can also be laid out
// on sheets for machines (SVG, always; DXF with --nest), one file per sheet, or packed onto pages
// of paper (PDF with --compact).
#include "cli/cli_context.h"
#include "cli/command_groups.h"
#include "cli/number_arguments.h"
#include "cli/output_target.h"
#include "cli/template_options.h"
#include "cli/tile_options.h"
#include "compact_pdf_export.h"
#include "dxf_export.h"
#include "pdf_export.h"
#include "sheet_dxf_export.h"
#include "svg_export.h"
#include "template_jobs.h"
#include "tiled_pdf_export.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <variant>

namespace velmora::cli {

namespace {

// The writer family a command uses. It is fixed by the subcommand for pdf, dxf and svg, and by
// whichever of --pdf, --dxf or --svg is given for blend.
enum class TemplateFormat { Pdf, Dxf, Svg };

// Gives the subcommand names, so "pdf", "dxf" and "svg" map to Pdf, Dxf and Svg. The trailing
// empty string is reached only for a value outside the three enumerators.
const char *format_name(TemplateFormat format) {
    switch (format) {
    case TemplateFormat::Pdf:
        return "pdf";
    case TemplateFormat::Dxf:
        return "dxf";
    case TemplateFormat::Svg:
        return "svg";
    }
    return "";
}

// The options that shape a document beside its chords, as typed.
struct ShapeArguments {
    // The rib options as typed, turned into RibFeatures by checked_rib_features.
    RibArguments rib;
    // The raw sheet options. checked_job reads --paper from here for both --compact and --tile, so
    // the two share one paper check.
    SheetArguments sheets;
    bool compact = false; // PDF: many templates on a page
    bool nest = false;    // DXF: one drawing per sheet
    TileArguments tile;   // PDF: a template over several pages
};

// How a command writes its document, read from its options before any work.
struct TemplateJob {
    TemplateFormat format = TemplateFormat::Pdf;
    // Each mode flag is true only when its format allows it, so later tests on compact or tile
    // need not check the format again.
    bool compact = false;
    bool nest = false;
    bool tile = false;
    RibFeatures rib;
    // sheet, paper and tiled are filled only for the mode that uses them; otherwise they stay
    // default-constructed.
    SheetLayoutOptions sheet;
    CompactPdfOptions paper;
    TiledPdfOptions tiled;

    // Decides the whole path of a job: on sheets means check_sheets_before_work and write_sheets,
    // one file per sheet. SVG always goes there, DXF only with --nest, PDF never.
    bool on_sheets() const { return format == TemplateFormat::Svg || nest; }
};

// Turns the typed options into a job in a fixed order, so the first bad option is the one
// reported. Flags given with the wrong format are dropped here, which is why the blend command
// calls check_blend_shape first.
TemplateJob checked_job(TemplateFormat format, const ShapeArguments &arguments) {
    TemplateJob job;
    job.format = format;
    job.compact = format == TemplateFormat::Pdf && arguments.compact;
    job.nest = format == TemplateFormat::Dxf && arguments.nest;
    job.tile = format == TemplateFormat::Pdf && arguments.tile.tile;
    // Example: pdf with --paper but neither --compact nor --tile is refused here, before any rib
    // option is checked.
    if (!arguments.sheets.paper.empty() && !job.compact && !job.tile) {
        throw UsageError("--paper goes with --compact or --tile");
    }
    job.rib = checked_rib_features(arguments.rib);
    if (job.on_sheets()) {
        job.sheet = checked_sheet_options(arguments.sheets, job.rib);
    }
    if (job.compact) {
        job.paper = checked_paper_options(arguments.sheets, job.rib);
    }
    if (job.tile) {
        // Tiling takes only the paper from checked_paper_options, so --paper is read the same way
        // as for --compact.
        job.tiled = checked_tile_options(arguments.tile,
                                         checked_paper_options(arguments.sheets, job.rib).paper, job.rib);
    }
    return job;
}

// Picks the output checks that match where the job writes: named sheet files, or one file or
// standard output.
void check_target(const OutputTarget &target, const TemplateJob &job) {
    if (job.on_sheets()) {
        target.check_sheets_before_work();
    } else {
        target.check_before_work();
    }
}

// Only a PDF is scaled by the print calibration, and only then is the context asked for its
// factor. DXF and SVG keep 1.0, so their chords are drawn as typed.
double scale_factor_for(CliContext &context, const TemplateJob &job) {
    return job.format == TemplateFormat::Pdf ? context.scale_factor() : 1.0;
}

// Writes a series in the job's form: the PDF or DXF series, the compact PDF, or one file per
// sheet.
void write_series(CliContext &context, const OutputTarget &target, const TemplateJob &job,
                  const SeriesDocument &document) {
    if (job.on_sheets()) {
        // Laid out only here, after the library is read, because the number of sheets, and so the
        // file names, follows from the variants.
        const SheetLayout layout = lay_out_on_sheets(document.variants, job.sheet);
        // cut reaches only the DXF composer; the SVG composer takes no such argument.
        const bool cut = has_rib_features(job.rib);
        target.write_sheets(
            context.out, layout, document.title, [&](std::size_t sheet, const std::string &title) {
                // Returns the text of one sheet from the shared layout, as SVG or as DXF according
                // to the job's format.
                return job.format == TemplateFormat::Svg ? compose_sheet_svg(layout, sheet, title)
                                                         : compose_sheet_dxf(layout, sheet, title, cut);
            });
        return;
    }
    target.write(context.out, [&](const std::filesystem::path &path) {
        // Tile and compact are refused together on the command line, so at most one holds. The
        // last branch is a plain DXF series, since SVG and nested DXF returned above.
        if (job.tile) {
            generate_tiled_pdf(path, document.variants, document.title, document.display_chords_mm,
                               job.tiled);
        } else if (job.compact) {
            generate_compact_series_pdf(path, document.variants, document.title, document.display_chords_mm,
                                        job.paper);
        } else if (job.format == TemplateFormat::Pdf) {
            generate_airfoil_variants_series_pdf(path, document.variants, document.title,
                                                 document.display_chords_mm, job.rib);
        } else {
            generate_airfoil_variants_series_dxf(path, document.variants, document.title, job.rib);
        }
    });
}

// Writes the profile's template or series; PDF chords are drawn times the factor and labelled
// as typed. One chord on a page of its own is the one-template writer's; every other form is a
// series.
void write_profile_template(CliContext &context, const OutputTarget &target, const TemplateJob &job,
                            const AirfoilProfile &profile, const ChordChoice &chords, double scale_factor) {
    // A double in ChordChoice is one typed chord. Any other alternative is a list or a series, and
    // always goes through chords_document.
    const auto *chord_mm = std::get_if<double>(&chords);
    // A single chord still becomes a one-template series when a sheet, compact or tile mode is on,
    // since only the series writers lay those out.
    if (chord_mm == nullptr || job.on_sheets() || job.compact || job.tile) {
        write_series(context, target, job, chords_document(profile, chords, scale_factor));
        return;
    }
    target.write(context.out, [&](const std::filesystem::path &path) {
        if (job.format == TemplateFormat::Pdf) {
            // Example: a chord of 200 mm with a factor of 1.02 is drawn at 204 mm and labelled 200
            // mm. The DXF below gets the chord unscaled.
            generate_airfoil_template_pdf(path, profile.name, profile.upper, profile.lower,
                                          *chord_mm * scale_factor, *chord_mm, job.rib);
        } else {
            generate_airfoil_template_dxf(path, profile.name, profile.upper, profile.lower, *chord_mm,
                                          job.rib);
        }
    });
}

// Help text for the pdf, dxf and svg subcommands, chosen by format just as format_name chooses the
// name.
const char *profile_command_description(TemplateFormat format) {
    switch (format) {
    case TemplateFormat::Pdf:
        return "The profile's full-size template on A4 (one profile on a landscape page, a series two to a "
               "portrait page, with --compact as many as fit on a page, or with --tile each at full size "
               "over as many pages as it needs), drawn at the chords times the print calibration factor and "
               "labelled with the chords typed";
    case TemplateFormat::Dxf:
        return "The profile's full-size template as a DXF drawing in millimetres (a series stacked upwards, "
               "or with --nest laid out on sheets, one drawing per sheet), at the chords typed";
    case TemplateFormat::Svg:
        return "The profile's ribs laid out on sheets for a laser cutter, one SVG file at true size per "
               "sheet, at the chords typed; prints each file written and \"arkusze: N\"";
    }
    return "";
}

// Help text for -o. The SVG wording names only sheet files, in line with check_sheets_before_work,
// which refuses standard output.
const char *output_description(TemplateFormat format) {
    switch (format) {
    case TemplateFormat::Pdf:
        return "The PDF file, or - for standard output";
    case TemplateFormat::Dxf:
        return "The DXF file, or - for standard output (with --nest: OUT.dxf for one sheet, OUT_1.dxf ... "
               "for more)";
    case TemplateFormat::Svg:
        return "OUT.svg for one sheet, OUT_1.svg ... OUT_n.svg beside it for more";
    }
    return "";
}

// --compact for PDF and --nest for DXF, with the sheet options that only they use.
void add_shape_options(CLI::App &command, ShapeArguments &arguments, TemplateFormat format) {
    add_rib_options(command, arguments.rib);
    if (format == TemplateFormat::Svg) {
        // SVG is always on sheets, so it gets the sheet options with no --compact or --nest flag
        // to tie them to.
        add_sheet_options(command, arguments.sheets, {true, false});
        return;
    }
    const bool pdf = format == TemplateFormat::Pdf;
    // mode is whichever flag this format has, and the sheet options below are tied to it.
    CLI::Option *mode =
        pdf ? command.add_flag("--compact", arguments.compact,
                               "As many templates on a page as fit, each with its own label (see --paper, "
                               "--gap)")
            : command.add_flag("--nest", arguments.nest,
                               "Lay the series out on sheets, one DXF per sheet (see --sheet, --gap)");
    mode->group("Sheets");
    add_sheet_options(command, arguments.sheets, {!pdf, pdf});
    // --paper serves --compact and --tile alike, which checked_job sees to.
    for (const char *name : {"--sheet", "--gap", "--no-rotation"}) {
        if (auto *option = command.get_option_no_throw(name)) {
            option->needs(mode);
        }
    }
    if (pdf) {
        // The tile options cannot be combined with --compact on the same command.
        add_tile_options(command, arguments.tile)->excludes(mode);
    }
}

void add_profile_template(CLI::App &app, CliContext &context, TemplateFormat format) {
    // The options live in a shared_ptr that the callback captures, so the parsed values outlive
    // this function until the command runs. context is captured by reference and must outlive the
    // app.
    struct Options {
        std::string name;
        ChordArguments chords;
        ShapeArguments shape;
        std::string output;
        bool force = false;
    };
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(format_name(format), profile_command_description(format));
    command->add_option("NAME", options->name, "Stored name or #ID")->required();
    add_chord_options(*command, options->chords);
    command->add_option("-o,--output", options->output, output_description(format))
        ->type_name("FILE")
        ->required();
    command->add_flag("--force", options->force, "Replace an existing file");
    add_shape_options(*command, options->shape, format);
    command->callback([&context, options, format] {
        // Every argument and the output target are checked before check_global_options and before
        // the profile is looked up. A typo, or an existing file without --force, therefore stops
        // the command before it reads the library.
        const ChordChoice chords = checked_chords(options->chords);
        const TemplateJob job = checked_job(format, options->shape);
        const OutputTarget target(options->output, options->force);
        check_target(target, job);
        context.check_global_options();
        const double scale_factor = scale_factor_for(context, job);
        const AirfoilProfile profile = context.find_profile(options->name);
        write_profile_template(context, target, job, profile, chords, scale_factor);
    });
}

// The blend's options name their output by format; the sheet options must fit the one chosen.
void check_blend_shape(const ShapeArguments &shape, TemplateFormat format) {
    // The blend offers every option at once, so these checks tie each one to its format, as
    // needs() does for the profile commands. They run in order, so --dxf with both --compact and
    // --tile reports "--compact goes with --pdf".
    const bool svg = format == TemplateFormat::Svg;
    if (shape.compact && format != TemplateFormat::Pdf) {
        throw UsageError("--compact goes with --pdf");
    }
    if (shape.nest && format != TemplateFormat::Dxf) {
        throw UsageError("--nest goes with --dxf");
    }
    if (shape.tile.tile && format != TemplateFormat::Pdf) {
        throw UsageError("--tile goes with --pdf");
    }
    if (shape.tile.tile && shape.compact) {
        throw UsageError("--tile and --compact exclude each other");
    }
    if (!shape.sheets.paper.empty() && !shape.compact && !shape.tile.tile) {
        throw UsageError("--paper goes with --pdf and --compact or --tile");
    }
    if (!shape.sheets.sheet.empty() && !svg && !shape.nest) {
        throw UsageError("--sheet goes with --svg, or with --dxf and --nest");
    }
    if ((!shape.sheets.gap.empty() || shape.sheets.no_rotation) && !svg && !shape.nest && !shape.compact) {
        throw UsageError("--gap and --no-rotation go with --svg, --dxf --nest or --pdf --compact");
    }
}

void add_blend(CLI::App &app, CliContext &context) {
    // The count and the chords stay text so that number_arguments parses them, naming the option
    // and reading "150,5" as 150.5 in a chord.
    struct Options {
        std::string first, last;
        std::string count, first_chord, last_chord;
        std::string pdf, dxf, svg;
        ShapeArguments shape;
        bool force = false;
    };
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(
        "blend",
        "A series whose shapes blend step by step from profile A to profile B while the chords change "
        "evenly from --first to --last, as the window's \"Generuj serie z dwoch profili\" makes it");
    command->add_option("A", options->first, "The first profile: stored name or #ID")->required();
    command->add_option("B", options->last, "The last profile: stored name or #ID")->required();
    command->add_option("--count", options->count, "How many templates, at least 2")
        ->type_name("N")
        ->required();
    command->add_option("--first", options->first_chord, "The first template's chord, in mm")
        ->type_name("MM")
        ->required();
    command->add_option("--last", options->last_chord, "The last template's chord, in mm")
        ->type_name("MM")
        ->required();
    auto *pdf = command->add_option("--pdf", options->pdf, "Write the series as PDF (- for standard output)")
                    ->type_name("FILE");
    auto *dxf = command->add_option("--dxf", options->dxf, "Write the series as DXF (- for standard output)")
                    ->type_name("FILE");
    auto *svg = command
                    ->add_option("--svg", options->svg,
                                 "Write the series on sheets as SVG: FILE for one sheet, FILE_1 ... "
                                 "FILE_n beside it for more")
                    ->type_name("FILE");
    // At most one output option can be given, so the format chosen below is never ambiguous.
    pdf->excludes(dxf)->excludes(svg);
    dxf->excludes(svg);
    command->add_flag("--force", options->force, "Replace an existing file");
    add_rib_options(*command, options->shape.rib);
    command->add_flag("--compact", options->shape.compact, "With --pdf: as many templates on a page as fit")
        ->group("Sheets");
    command->add_flag("--nest", options->shape.nest, "With --dxf: the series on sheets, one DXF per sheet")
        ->group("Sheets");
    // No needs() ties are set here because the format is known only in the callback;
    // check_blend_shape does that work.
    add_sheet_options(*command, options->shape.sheets, {true, true});
    add_tile_options(*command, options->shape.tile);
    command->callback([&context, options] {
        // A braced initializer evaluates left to right, so a bad --count is reported before
        // --first and --last, and all three before a missing output.
        const ChordSeriesOptions chords{parse_count_argument("--count", options->count),
                                        parse_number_argument("--first", options->first_chord),
                                        parse_number_argument("--last", options->last_chord)};
        if (options->pdf.empty() && options->dxf.empty() && options->svg.empty()) {
            throw UsageError("give the output file with --pdf, --dxf or --svg");
        }
        const TemplateFormat format = !options->pdf.empty()   ? TemplateFormat::Pdf
                                      : !options->dxf.empty() ? TemplateFormat::Dxf
                                                              : TemplateFormat::Svg;
        // The shape check comes before checked_job, which would otherwise drop a flag of the wrong
        // format without a word.
        check_blend_shape(options->shape, format);
        // 2 is the least count, as the --count help says.
        check_chord_series(chords, 2);
        const TemplateJob job = checked_job(format, options->shape);
        const std::string &output = format == TemplateFormat::Pdf   ? options->pdf
                                    : format == TemplateFormat::Dxf ? options->dxf
                                                                    : options->svg;
        const OutputTarget target(output, options->force);
        check_target(target, job);
        context.check_global_options();
        const double scale_factor = scale_factor_for(context, job);
        // Both profiles are looked up only after every check has passed.
        const AirfoilProfile first = context.find_profile(options->first);
        const AirfoilProfile last = context.find_profile(options->last);
        write_series(context, target, job, build_blended_series(first, last, chords, scale_factor));
    });
}

} // namespace

// Registers pdf, dxf, svg and blend on the app; each writes through the same job path above.
void add_template_commands(CLI::App &app, CliContext &context) {
    add_profile_template(app, context, TemplateFormat::Pdf);
    add_profile_template(app, context, TemplateFormat::Dxf);
    add_profile_template(app, context, TemplateFormat::Svg);
    add_blend(app, context);
}

} // namespace velmora::cli
