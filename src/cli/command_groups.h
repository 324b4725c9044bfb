#pragma once
// The command groups of velmora-cli, one file each. A group adds its subcommands to the
// application; each subcommand's callback does the work through the shared context.

namespace CLI {
class App;
}

namespace velmora::cli {

class CliContext;

// list, show, import, export, copy, rename, delete (library_commands.cpp)
void add_library_commands(CLI::App &app, CliContext &context);

// pdf, dxf, svg, blend (template_commands.cpp)
void add_template_commands(CLI::App &app, CliContext &context);

// calibration-page, calibrate (calibration_commands.cpp)
void add_calibration_commands(CLI::App &app, CliContext &context);

// naca (naca_command.cpp)
void add_naca_command(CLI::App &app, CliContext &context);

} // namespace velmora::cli
