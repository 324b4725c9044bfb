// The library on the command line: listing and showing profiles with the window's analysis,
// importing and exporting DAT files as the window does, copying, renaming and deleting.
#include "cli/cli_context.h"
#include "cli/command_groups.h"
#include "cli/output_target.h"
#include "dat_io.h"
#include "geometry/analysis.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <ostream>

namespace velmora::cli {

namespace {

// What `list` and `show` tell of a profile, under the keys that both print.
struct ProfileFigures {
    // 0 when the profile has no id.
    std::int64_t id = 0;
    std::string name;
    std::size_t points = 0; // points of the outline, as every drawing and file has them
    ProfileAnalysis analysis;
};

// The point count is the size of the outline built from the upper and lower surfaces, not of
// either surface alone.
ProfileFigures figures_of(const AirfoilProfile &profile) {
    return {profile.id.value_or(0), profile.name, _build_outline(profile.upper, profile.lower).size(),
            _analyze_profile(profile.upper, profile.lower)};
}

// The percentages with 3 decimals, as the window's metrics line shows them.
std::string percent_text(double value) {
    return format_fixed(value, 3);
}

// A name on one line of tab-separated text: tabs and line breaks would split the row.
std::string one_cell(const std::string &name) {
    // Control bytes and DEL become spaces. Bytes from 0x80 up are kept, so multi-byte UTF-8
    // letters survive.
    std::string cell = name;
    for (char &c : cell) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            c = ' ';
        }
    }
    return cell;
}

std::vector<std::pair<std::string, std::string>> figure_rows(const ProfileFigures &figures) {
    // The order here is the column order of list and the line order of show. The heading is taken
    // from these same keys.
    return {{"id", std::to_string(figures.id)},
            {"name", one_cell(figures.name)},
            {"points", std::to_string(figures.points)},
            {"thickness_percent", percent_text(figures.analysis.max_thickness_pct)},
            {"thickness_position_percent", percent_text(figures.analysis.max_thickness_x_pct)},
            {"camber_percent", percent_text(figures.analysis.max_camber_pct)},
            {"camber_position_percent", percent_text(figures.analysis.max_camber_x_pct)}};
}

// The same value in JSON, rounded as the text shows it: 12.009, not 12.008999999999999.
nlohmann::ordered_json json_percent(double value) {
    // The value is rounded through its own text, so 12.008999999999999 becomes "12.009" and then
    // 12.009. If the text does not read back as a number, JSON null is written instead.
    const auto rounded = parse_decimal(percent_text(value));
    return rounded ? nlohmann::ordered_json(*rounded) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json json_of(const ProfileFigures &figures) {
    return {{"id", figures.id},
            {"name", figures.name},
            {"points", figures.points},
            {"thickness_percent", json_percent(figures.analysis.max_thickness_pct)},
            {"thickness_position_percent", json_percent(figures.analysis.max_thickness_x_pct)},
            {"camber_percent", json_percent(figures.analysis.max_camber_pct)},
            {"camber_position_percent", json_percent(figures.analysis.max_camber_x_pct)}};
}

void print_cells(std::ostream &out, const std::vector<std::string> &cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Tabs go only between cells, so no row ends in a tab.
        out << (i ? "\t" : "") << cells[i];
    }
    out << '\n';
}

void print_table(std::ostream &out, const std::vector<AirfoilProfile> &profiles) {
    std::vector<std::string> heading;
    // The heading comes from the keys of an empty figures value, so it cannot drift from the data
    // rows.
    for (const auto &[key, value] : figure_rows(ProfileFigures{})) {
        heading.push_back(key);
    }
    print_cells(out, heading);
    for (const auto &profile : profiles) {
        std::vector<std::string> cells;
        for (const auto &[key, value] : figure_rows(figures_of(profile))) {
            cells.push_back(value);
        }
        print_cells(out, cells);
    }
}

void print_json(std::ostream &out, const std::vector<AirfoilProfile> &profiles) {
    auto array = nlohmann::ordered_json::array();
    for (const auto &profile : profiles) {
        array.push_back(json_of(figures_of(profile)));
    }
    // A name that is not valid UTF-8 (the store keeps what it was given) still gives valid JSON.
    out << array.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
}

void add_list(CLI::App &app, CliContext &context) {
    // Shared so the flag CLI11 sets during parsing outlives this function.
    auto json = std::make_shared<bool>(false);
    auto *command = app.add_subcommand(
        "list", "One line per profile: id, name, outline points, maximum thickness and camber in % of the "
                "chord with their positions, tab-separated under a heading line");
    command->add_flag("--json", *json,
                      "Print one JSON array instead, one object per profile under the same keys");
    command->callback([&context, json] {
        context.check_global_options();
        // Rows keep the order in which list_profiles returns the profiles.
        const auto profiles = context.library().list_profiles();
        if (*json) {
            print_json(context.out, profiles);
        } else {
            print_table(context.out, profiles);
        }
    });
}

void add_show(CLI::App &app, CliContext &context) {
    auto name = std::make_shared<std::string>();
    auto *command = app.add_subcommand(
        "show",
        "The profile's figures as `list` gives them (one \"key<TAB>value\" line each), an empty line, "
        "then the profile as DAT text, as `export` writes it");
    command->add_option("NAME", *name, "Stored name or #ID")->required();
    command->callback([&context, name] {
        context.check_global_options();
        const auto profile = context.find_profile(*name);
        for (const auto &[key, value] : figure_rows(figures_of(profile))) {
            context.out << key << '\t' << value << '\n';
        }
        context.out << '\n';
        // The DAT text goes through the same export_dat_file call as export, with "-" directing it
        // to standard output.
        OutputTarget("-", false).write(context.out, [&](const std::filesystem::path &path) {
            export_dat_file(path, profile.name, profile.upper, profile.lower);
        });
    });
}

// What became of one file of an import.
struct ImportOutcome {
    bool imported = false;
    std::string text; // the name stored, or why nothing was
};

ImportOutcome import_one(AirfoilDatabase &library, const std::filesystem::path &file,
                         const std::string &name_given) {
    // Every std::exception is turned into an outcome, so one bad file does not stop the remaining
    // files.
    try {
        DatFileContent content = import_dat_file(file);
        // --name replaces the name given by the file. Either one is trimmed, and a name that trims
        // to empty is refused before anything is stored.
        const std::string name(trim_unicode(name_given.empty() ? content.name : name_given));
        if (name.empty()) {
            return {false, "the file gives no name (use --name)"};
        }
        library.add_profile(name, content.upper, content.lower);
        return {true, name};
    } catch (const std::exception &failure) {
        return {false, failure.what()};
    }
}

void add_import(CLI::App &app, CliContext &context) {
    struct Options {
        std::vector<std::string> files;
        std::string name;
    };
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(
        "import", "Store each DAT file as a new profile, named as the window proposes (the file's name line, "
                  "or the file name without extension); one line per file on standard output");
    command->add_option("FILE", options->files, "DAT files")->required();
    command->add_option("--name", options->name, "Store a single file under this name")->type_name("NAME");
    command->callback([&context, options] {
        // Checked before the global options and before the library is opened.
        if (!options->name.empty() && options->files.size() != 1) {
            throw UsageError("--name: give exactly one file");
        }
        context.check_global_options();
        auto &library = context.library();
        std::size_t failed = 0;
        for (const auto &file : options->files) {
            const auto outcome = import_one(library, file, options->name);
            failed += outcome.imported ? 0 : 1;
            context.out << file << (outcome.imported ? ": imported as " : ": not imported: ")
                        << one_cell(outcome.text) << '\n';
        }
        // Flushed so every per-file line is out before the failure line reaches err.
        context.out.flush();
        if (failed > 0) {
            // For example "2 of 5 files not imported", which ends the run with status 1 after the
            // other files have been stored.
            throw CommandError(std::to_string(failed) + " of " + std::to_string(options->files.size()) +
                               " files not imported");
        }
    });
}

void add_export(CLI::App &app, CliContext &context) {
    struct Options {
        std::string name;
        std::string output;
        bool force = false;
    };
    auto options = std::make_shared<Options>();
    auto *command = app.add_subcommand(
        "export", "Write the profile as a DAT file, as the window's export does (unit chord, six decimals)");
    command->add_option("NAME", options->name, "Stored name or #ID")->required();
    command->add_option("-o,--output", options->output, "The DAT file, or - for standard output")
        ->type_name("FILE")
        ->required();
    command->add_flag("--force", options->force, "Replace an existing file");
    command->callback([&context, options] {
        // The output target is checked before the library is opened or the profile is looked up.
        const OutputTarget target(options->output, options->force);
        target.check_before_work();
        context.check_global_options();
        const auto profile = context.find_profile(options->name);
        target.write(context.out, [&](const std::filesystem::path &path) {
            export_dat_file(path, profile.name, profile.upper, profile.lower);
        });
    });
}

struct TwoNames {
    std::string name;
    std::string new_name;
};

// The new name, refused when nothing is left of it after trimming.
const std::string &checked_new_name(const TwoNames &names) {
    // Refuses a name that is empty or only whitespace. The name is passed on untrimmed.
    if (trim_unicode(names.new_name).empty()) {
        throw UsageError("NEW: the name is empty");
    }
    return names.new_name;
}

// Shared by copy and rename. CLI11 writes into the returned struct, which the caller's callback
// keeps alive.
std::shared_ptr<TwoNames> add_two_names(CLI::App &command) {
    auto names = std::make_shared<TwoNames>();
    command.add_option("NAME", names->name, "Stored name or #ID")->required();
    command.add_option("NEW", names->new_name, "The new name (trimmed as the store trims names)")->required();
    return names;
}

void add_copy(CLI::App &app, CliContext &context) {
    auto *command = app.add_subcommand("copy", "Store a copy of the profile under a new name");
    const auto names = add_two_names(*command);
    command->callback([&context, names] {
        // The new name is checked before the global options and before the library is touched.
        const std::string &new_name = checked_new_name(*names);
        context.check_global_options();
        const auto profile = context.find_profile(names->name);
        context.library().add_profile(new_name, profile.upper, profile.lower);
    });
}

void add_rename(CLI::App &app, CliContext &context) {
    auto *command = app.add_subcommand("rename", "Give the profile a new name; its points stay as stored");
    const auto names = add_two_names(*command);
    command->callback([&context, names] {
        const std::string &new_name = checked_new_name(*names);
        context.check_global_options();
        const auto profile = context.find_profile(names->name);
        // Keeps the stored points and changes only the name, under the id that find_profile
        // returned.
        context.library().update_profile(*profile.id, new_name, profile.upper, profile.lower);
    });
}

void add_delete(CLI::App &app, CliContext &context) {
    auto name = std::make_shared<std::string>();
    auto *command = app.add_subcommand("delete", "Delete the profile from the library (no question asked)");
    command->add_option("NAME", *name, "Stored name or #ID")->required();
    command->callback([&context, name] {
        context.check_global_options();
        const auto profile = context.find_profile(*name);
        // Deletes at once by id, with no confirmation.
        context.library().delete_profile(*profile.id);
    });
}

} // namespace

void add_library_commands(CLI::App &app, CliContext &context) {
    add_list(app, context);
    add_show(app, context);
    add_import(app, context);
    add_export(app, context);
    add_copy(app, context);
    add_rename(app, context);
    add_delete(app, context);
}

} // namespace velmora::cli
