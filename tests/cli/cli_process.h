#pragma once
// Runs the real velmora-cli executable as a child process, as a shell or a makefile would, and
// collects what it writes to standard output and standard error and its exit status.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora::test {

struct CliRun {
    int status = -1; // exit status; -1 when killed by a signal
    std::string out;
    std::string err;
};

struct CliRunOptions {
    std::filesystem::path working_dir;                             // empty: the test's own
    std::map<std::string, std::optional<std::string>> environment; // set, or unset with nullopt
    bool as_unprivileged_user = false; // when the test runs as root: run the child as "nobody"
    std::filesystem::path executable;  // empty: the velmora-cli of this build
};

CliRun run_cli(const std::vector<std::string> &args, const CliRunOptions &options = {});

// The velmora-cli of this build.
std::filesystem::path cli_executable();

// The lines of a text, without their line breaks.
std::vector<std::string> lines_of(const std::string &text);

} // namespace velmora::test
