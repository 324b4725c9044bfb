#pragma once
// Where a command writes its document: a file named with -o, or standard output for "-".
// The writers replace a file in one step; the checks here run before any work, so a command
// that would replace a file without --force, or write into a folder that is not there, stops
// before it reads the library.

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>

namespace velmora::cli {

class OutputTarget {
public:
    // `argument` as typed after -o; "-" is standard output.
    OutputTarget(std::string argument, bool force);

    // Throws CommandError when the file exists and --force was not given, when it is a folder,
    // or when its folder does not exist or cannot be written; UsageError for an empty name.
    void check_before_work() const;

    // Runs `write` on the file, or, for standard output, on a file in a private temporary
    // folder whose bytes then go to `out`; nothing reaches `out` when `write` throws.
    void write(std::ostream &out, const std::function<void(const std::filesystem::path &)> &write) const;

    bool is_standard_output() const { return argument_ == "-"; }

private:
    std::string argument_;
    bool force_ = false;
};

} // namespace velmora::cli
