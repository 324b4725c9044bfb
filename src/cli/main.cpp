// velmora-cli: the profile library and its templates from the command line.
#include "cli/cli_app.h"

#include <iostream>

int main(int argc, char **argv) {
    return velmora::cli::run_cli(argc, argv, std::cout, std::cerr);
}
