/*
 * Builds one CLI11 application from the global options and the four command groups, parses the
 * arguments and maps every outcome to an exit status. CLI11 runs the chosen subcommand's callback
 * during parse, so exceptions from command work reach the same handlers as parse errors. Help and
 * version requests exit through CLI11's own exit. Usage problems give status 2, every other
 * std::exception gives 1, and each failure is written by fail as one line on err.
 */
#include "cli/cli_app.h"

#include "app_paths.h"
#include "cli/cli_context.h"
#include "cli/command_groups.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace velmora::cli {

namespace {

constexpr const char *kProgramName = "velmora-cli";

// A message that may span lines (the core's messages sometimes do) as the one line of a failure.
std::string one_line(const std::string &message) {
    // Carriage returns are dropped. Each newline becomes ": " unless the text so far already ends
    // in ':' or '.', in which case it becomes " ". Example: "...(wspolczynnik
    // 1.0).\n/p/x.ini\nreason" becomes "...(wspolczynnik 1.0). /p/x.ini: reason".
    std::string line;
    for (const char c : message) {
        if (c == '\r') {
            continue;
        }
        if (c != '\n') {
            line += c;
            continue;
        }
        if (!line.empty() && line.back() != ':' && line.back() != '.') {
            line += ':';
        }
        line += ' ';
    }
    // A trailing newline would leave a space, and this loop removes it.
    while (!line.empty() && line.back() == ' ') {
        line.pop_back();
    }
    return line;
}

void add_global_options(CLI::App &app, GlobalOptions &options) {
    app.add_option("--library", options.library,
                   "The profile library (default: the program's database.sqlite)")
        ->type_name("FILE");
    app.add_option("--calibration", options.calibration,
                   "The print calibration file (default: the program's pdf_calibration.ini)")
        ->type_name("FILE");
    auto *factor = app.add_option("--factor", options.factor,
                                  "Use this print calibration factor for this run instead of the file's")
                       ->type_name("X");
    // Giving both --no-calibration and --factor is a parse error, so the run ends with status 2.
    app.add_flag("--no-calibration", options.no_calibration, "Draw PDF templates with the factor 1.0")
        ->excludes(factor);
}

void build_application(CLI::App &app, CliContext &context) {
    app.name(kProgramName);
    app.description(
        "Velmora on the command line: the airfoil library and its templates, without the window.");
    app.footer("The program's files are those of the window: beside the executables when they run from a\n"
               "folder of their own, in $XDG_DATA_HOME/velmora (~/.local/share/velmora) once installed.\n"
               "A profile is named by its stored name or by #ID (velmora-cli list shows both).\n"
               "Numbers take a point as decimal separator; a single number also takes a comma.\n"
               "Options that apply to every command come before the command's name.");
    app.set_version_flag("--version", [] { return "Velmora v1." + get_build_date_token(); });
    // Zero subcommands still parses, so run_cli can report the missing command in its own words.
    app.require_subcommand(0, 1); // one command a run; none is told below, in the program's words
    add_global_options(app, context.options);
    add_library_commands(app, context);
    add_template_commands(app, context);
    add_calibration_commands(app, context);
    add_naca_command(app, context);
}

int fail(std::ostream &err, const std::string &message, int status) {
    // std::endl flushes err so the line appears even if the process ends right after.
    err << kProgramName << ": " << one_line(message) << std::endl;
    return status;
}

} // namespace

int run_cli(int argc, const char *const *argv, std::ostream &out, std::ostream &err) {
    CliContext context(out, err);
    CLI::App app;
    try {
        build_application(app, context);
        app.parse(argc, argv);
        if (app.get_subcommands().empty()) {
            throw UsageError("no command given (velmora-cli --help lists them)");
        }
        return 0;
    } catch (const CLI::Success &request) { // --help, --version
        return app.exit(request, out, err);
    } catch (const CLI::ParseError &failure) {
        // A misspelt command is left over as an argument; name it rather than say none was given.
        if (app.get_subcommands().empty() && !app.remaining().empty()) {
            return fail(
                err, "unknown command: " + app.remaining().front() + " (velmora-cli --help lists them)", 2);
        }
        return fail(err, failure.what(), 2);
    } catch (const UsageError &failure) {
        return fail(err, failure.what(), 2);
    } catch (const std::exception &failure) {
        // Catches CommandError, file and database failures and CalibrationRangeError, all with
        // status 1.
        return fail(err, failure.what(), 1);
    }
}

} // namespace velmora::cli
