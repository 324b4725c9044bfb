// NACA sections on the command line: the options of the window's "Nowy NACA..." dialog, filled
// into the same NacaOptions, so both make the same points. The section is stored as a new
// profile, or with --dat written to a DAT file as the equations give it, leaving the library
// alone.
#include "cli/cli_context.h"
#include "cli/command_groups.h"
#include "cli/number_arguments.h"
#include "cli/output_target.h"
#include "dat_io.h"
#include "geometry/naca.h"
#include "text/unicode_text.h"

#include <CLI/CLI.hpp>

#include <memory>
#include <ostream>

namespace velmora::cli {

namespace {

struct NacaArguments {
    std::string designation;
    std::string points;
    bool even = false;
    bool closed_te = false;
    std::string name;
    std::string dat;
    bool force = false;
    CLI::Option *name_option = nullptr;
    CLI::Option *dat_option = nullptr;
};

NacaOptions naca_options(const NacaArguments &arguments) {
    NacaOptions options;
    options.designation = arguments.designation;
    if (!arguments.points.empty()) {
        options.points_per_surface = parse_count_argument("--points", arguments.points);
    }
    options.spacing = arguments.even ? NacaSpacing::Even : NacaSpacing::Cosine;
    options.trailing_edge = arguments.closed_te ? NacaTrailingEdge::Closed : NacaTrailingEdge::Open;
    return options;
}

// A designation or a count that makes no section is a command line that cannot be used; the
// reason is the one the window gives.
NacaProfile make_or_refuse(const NacaOptions &options) {
    try {
        return make_naca_profile(options);
    } catch (const NacaInputError &refusal) {
        throw UsageError(refusal.what());
    }
}

// --name as given, trimmed as the store trims names, or the section's own name.
std::string profile_name(const NacaArguments &arguments, const NacaProfile &profile) {
    if (arguments.name_option->count() == 0) {
        return profile.name;
    }
    const std::string name(trim_unicode(arguments.name));
    if (name.empty()) {
        throw UsageError("--name: the name is empty");
    }
    return name;
}

void run_naca(CliContext &context, const NacaArguments &arguments) {
    const NacaProfile profile = make_or_refuse(naca_options(arguments));
    const std::string name = profile_name(arguments, profile);
    if (arguments.dat_option->count() > 0) {
        const OutputTarget target(arguments.dat, arguments.force);
        target.check_before_work();
        context.check_global_options();
        target.write(context.out, [&](const std::filesystem::path &path) {
            export_dat_file(path, name, profile.upper, profile.lower);
        });
        return;
    }
    context.check_global_options();
    context.library().add_profile(name, profile.upper, profile.lower);
    const AirfoilProfile stored = context.find_profile(name);
    context.out << "stored as " << stored.name << " (#" << stored.id.value_or(0) << ")\n";
}

} // namespace

void add_naca_command(CLI::App &app, CliContext &context) {
    auto arguments = std::make_shared<NacaArguments>();
    auto *command = app.add_subcommand(
        "naca", "Make a NACA 4- or 5-digit section from its designation, as the window's \"Nowy NACA...\" "
                "does, and store it as a new profile (\"NACA 2412\" unless --name says otherwise); with "
                "--dat write its points as the equations give them (not normalised) to a DAT file instead "
                "and leave the library alone");
    command
        ->add_option("DESIGNATION", arguments->designation,
                     "4 digits (0009, 2412, 4415) or 5 digits with the mean line 210-250 or the reflexed "
                     "221-251 (23012, 23112)")
        ->required();
    command
        ->add_option("--points", arguments->points,
                     "Points per surface, both edges included, 10 to 10000 (default 100)")
        ->type_name("N");
    command->add_flag("--even", arguments->even,
                      "Space the points evenly along the chord instead of crowding them at both edges");
    command->add_flag("--closed-te", arguments->closed_te,
                      "Close the trailing edge (the published sections leave it slightly open)");
    arguments->name_option =
        command->add_option("--name", arguments->name, "The profile's name (default: NACA and the digits)")
            ->type_name("NAME");
    arguments->dat_option =
        command->add_option("--dat", arguments->dat, "Write the DAT file instead, or - for standard output")
            ->type_name("FILE");
    command->add_flag("--force", arguments->force, "Replace an existing DAT file")
        ->needs(arguments->dat_option);
    command->callback([&context, arguments] { run_naca(context, *arguments); });
}

} // namespace velmora::cli
