// Templates on the command line: one profile at one chord, at a list of chords or at a linear
// series of chords, and the two-profile blend, as PDF or DXF. Every document is built by the
// same core functions as the window's commands (template_jobs.h), so both make the same files;
// the PDF chords pass through the print calibration, the DXF chords are drawn as typed.
#include "cli/cli_context.h"
#include "cli/command_groups.h"
#include "cli/number_arguments.h"
#include "cli/output_target.h"
#include "dxf_export.h"
#include "pdf_export.h"
#include "template_jobs.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <variant>

namespace velmora::cli {

namespace {

enum class TemplateFormat { Pdf, Dxf };

// The chords of a template as typed: one of --chord, --chords and --series.
struct ChordArguments {
    std::string chord;
    std::string chords;
    std::vector<std::string> series; // COUNT FIRST LAST
};

// One template at one chord, or a series at its chords (count, first, last or a list).
using ChordChoice = std::variant<double, ChordSeriesOptions, std::vector<double>>;

void add_chord_options(CLI::App &command, ChordArguments &arguments) {
    auto *chord =
        command.add_option("--chord", arguments.chord, "One template at this chord, in mm")->type_name("MM");
    auto *chords =
        command
            .add_option("--chords", arguments.chords, "A series at these chords, in mm, separated by commas")
            ->type_name("MM,MM,...");
    auto *series = command
                       .add_option("--series", arguments.series,
                                   "A series of COUNT templates at chords from FIRST to LAST mm, evenly "
                                   "stepped, as the window's \"Generuj serie\" makes it")
                       ->type_name("COUNT FIRST LAST")
                       ->expected(3);
    chord->excludes(chords)->excludes(series);
    chords->excludes(series);
}

// Reads the chords and checks them against the limits of every template, before any work.
ChordChoice checked_chords(const ChordArguments &arguments) {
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
        const ChordSeriesOptions options{parse_count_argument("--series", arguments.series[0]),
                                         parse_number_argument("--series", arguments.series[1]),
                                         parse_number_argument("--series", arguments.series[2])};
        check_chord_series(options);
        return options;
    }
    throw UsageError("give the chords with --chord, --chords or --series");
}

SeriesDocument series_document(const AirfoilProfile &profile, const ChordChoice &chords,
                               double scale_factor) {
    if (const auto *options = std::get_if<ChordSeriesOptions>(&chords)) {
        return build_profile_series(profile, *options, scale_factor);
    }
    return build_profile_series_at(profile, std::get<std::vector<double>>(chords), scale_factor);
}

// Writes the profile's template or series; PDF chords are drawn times the factor and labelled
// as typed.
void write_profile_template(const std::filesystem::path &path, TemplateFormat format,
                            const AirfoilProfile &profile, const ChordChoice &chords, double scale_factor) {
    if (const auto *chord_mm = std::get_if<double>(&chords)) {
        if (format == TemplateFormat::Pdf) {
            generate_airfoil_template_pdf(path, profile.name, profile.upper, profile.lower,
                                          *chord_mm * scale_factor, *chord_mm);
        } else {
            generate_airfoil_template_dxf(path, profile.name, profile.upper, profile.lower, *chord_mm);
        }
        return;
    }
    const SeriesDocument document = series_document(profile, chords, scale_factor);
    if (format == TemplateFormat::Pdf) {
        generate_airfoil_variants_series_pdf(path, document.variants, document.title,
                                             document.display_chords_mm);
    } else {
        generate_airfoil_variants_series_dxf(path, document.variants, document.title);
    }
}

void add_profile_template(CLI::App &app, CliContext &context, TemplateFormat format) {
    struct Options {
        std::string name;
        ChordArguments chords;
        std::string output;
        bool force = false;
    };
    auto options = std::make_shared<Options>();
    const bool pdf = format == TemplateFormat::Pdf;
    auto *command = app.add_subcommand(
        pdf ? "pdf" : "dxf",
        pdf ? "The profile's full-size template on A4 (one profile on a landscape page, a series two to a "
              "portrait page), drawn at the chords times the print calibration factor and labelled with the "
              "chords typed"
            : "The profile's full-size template as a DXF drawing in millimetres (a series stacked upwards), "
              "at "
              "the chords typed");
    command->add_option("NAME", options->name, "Stored name or #ID")->required();
    add_chord_options(*command, options->chords);
    command
        ->add_option("-o,--output", options->output,
                     pdf ? "The PDF file, or - for standard output"
                         : "The DXF file, or - for standard output")
        ->type_name("FILE")
        ->required();
    command->add_flag("--force", options->force, "Replace an existing file");
    command->callback([&context, options, format] {
        const ChordChoice chords = checked_chords(options->chords);
        const OutputTarget target(options->output, options->force);
        target.check_before_work();
        context.check_global_options();
        const double scale_factor = format == TemplateFormat::Pdf ? context.scale_factor() : 1.0;
        const AirfoilProfile profile = context.find_profile(options->name);
        target.write(context.out, [&](const std::filesystem::path &path) {
            write_profile_template(path, format, profile, chords, scale_factor);
        });
    });
}

void add_blend(CLI::App &app, CliContext &context) {
    struct Options {
        std::string first, last;
        std::string count, first_chord, last_chord;
        std::string pdf, dxf;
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
    pdf->excludes(dxf);
    command->add_flag("--force", options->force, "Replace an existing file");
    command->callback([&context, options] {
        const ChordSeriesOptions chords{parse_count_argument("--count", options->count),
                                        parse_number_argument("--first", options->first_chord),
                                        parse_number_argument("--last", options->last_chord)};
        if (options->pdf.empty() && options->dxf.empty()) {
            throw UsageError("give the output file with --pdf or --dxf");
        }
        check_chord_series(chords, 2);
        const bool as_pdf = !options->pdf.empty();
        const OutputTarget target(as_pdf ? options->pdf : options->dxf, options->force);
        target.check_before_work();
        context.check_global_options();
        const double scale_factor = as_pdf ? context.scale_factor() : 1.0;
        const AirfoilProfile first = context.find_profile(options->first);
        const AirfoilProfile last = context.find_profile(options->last);
        const SeriesDocument document = build_blended_series(first, last, chords, scale_factor);
        target.write(context.out, [&](const std::filesystem::path &path) {
            if (as_pdf) {
                generate_airfoil_variants_series_pdf(path, document.variants, document.title,
                                                     document.display_chords_mm);
            } else {
                generate_airfoil_variants_series_dxf(path, document.variants, document.title);
            }
        });
    });
}

} // namespace

void add_template_commands(CLI::App &app, CliContext &context) {
    add_profile_template(app, context, TemplateFormat::Pdf);
    add_profile_template(app, context, TemplateFormat::Dxf);
    add_blend(app, context);
}

} // namespace velmora::cli
