// The print calibration on the command line: the calibration page drawn with this run's factor,
// and the new factor from the length measured on its printout, as the window's two commands.
#include "calibration.h"
#include "cli/cli_context.h"
#include "cli/command_groups.h"
#include "cli/number_arguments.h"
#include "cli/output_target.h"
#include "pdf_export.h"
#include "text/numbers.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace velmora::cli {

namespace {

// The line that the calibration page should show on paper, and the smallest length the window's
// prompts take.
constexpr double kCalibrationLineMm = 100.0;
constexpr double kMinimumLengthMm = 0.01;

// The negated comparison also refuses NaN. For example "0.01" is accepted, while "0.005" and "nan"
// throw UsageError.
double length_argument(const std::string &option, const std::string &text) {
    const double length = parse_number_argument(option, text);
    if (!(length >= kMinimumLengthMm)) {
        throw UsageError(option + ": the length must be at least 0.01 mm");
    }
    return length;
}

void add_calibration_page(CLI::App &app, CliContext &context) {
    struct Options {
        std::string output;
        std::string length = "100";
        bool force = false;
    };
    // The options live in a shared_ptr because CLI11 writes into these fields during parsing,
    // after this function has returned. The callback keeps them alive through its copy of the
    // pointer.
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(
        "calibration-page",
        "Write the calibration page: a line between two marks, drawn the length times this "
        "run's factor, that should measure the length on paper (the page's text always "
        "reads 100 mm)");
    command->add_option("-o,--output", options->output, "The PDF file, or - for standard output")
        ->type_name("FILE")
        ->required();
    command
        ->add_option("--length", options->length, "The length the line should measure, in mm (default 100)")
        ->type_name("MM");
    command->add_flag("--force", options->force, "Replace an existing file");
    // Steps run in order: validate the length, check the output target, check the global options,
    // then scale_factor. Only scale_factor may read the calibration file and report its problem on
    // err.
    command->callback([&context, options] {
        const double length_mm = length_argument("--length", options->length);
        const OutputTarget target(options->output, options->force);
        target.check_before_work();
        context.check_global_options();
        // Example: length 100 with factor 1.03 draws 103 mm, so a printer that shrinks by 1/1.03
        // prints 100 mm.
        const double drawn_mm = length_mm * context.scale_factor();
        target.write(context.out, [&](const std::filesystem::path &path) {
            generate_pdf_calibration_template(path, drawn_mm);
        });
    });
}

void add_calibrate(CLI::App &app, CliContext &context) {
    struct Options {
        std::string measured;
        std::string length = "100";
    };
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(
        "calibrate",
        "Multiply the factor by the expected length / the length measured on the printed calibration "
        "page and store it in the calibration file; prints the new factor and this calibration's "
        "multiplier. --factor or --no-calibration set the factor that is multiplied");
    command->add_option("--measured", options->measured, "The length measured on paper, in mm")
        ->type_name("MM")
        ->required();
    command
        ->add_option("--length", options->length, "The length the line should measure, in mm (default 100)")
        ->type_name("MM");
    // Nothing is written until both lengths, the global options and the new factor have all
    // passed. The two output lines are printed only after the write succeeds.
    command->callback([&context, options] {
        const double expected_mm = length_argument("--length", options->length);
        const double measured_mm = length_argument("--measured", options->measured);
        context.check_global_options();
        // The window's check: a factor outside 0.5 to 2.0 is refused and the file left alone.
        const Calibration calibration =
            calibrate_scale_factor(context.scale_factor(), expected_mm, measured_mm);
        write_calibration_factor(context.calibration_path(), calibration.factor);
        // Two tab-separated lines, for example "scale_factor\t1.030928" and
        // "multiplier\t1.030928".
        context.out << "scale_factor\t" << format_fixed(calibration.factor, 6) << "\nmultiplier\t"
                    << format_fixed(calibration.multiplier, 6) << '\n';
    });
}

} // namespace

void add_calibration_commands(CLI::App &app, CliContext &context) {
    add_calibration_page(app, context);
    add_calibrate(app, context);
}

} // namespace velmora::cli
