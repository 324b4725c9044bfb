#pragma once
// velmora-cli: the library and its templates without the window. Every command group adds its
// subcommands to one CLI11 application (command_groups.h); this runs it and turns every outcome
// into an exit status: 0 success, 1 a failure, 2 a command line that cannot be used. A failure
// writes exactly one line "velmora-cli: <message>" to `err`.

#include <iosfwd>

namespace velmora::cli {

int run_cli(int argc, const char *const *argv, std::ostream &out, std::ostream &err);

} // namespace velmora::cli
