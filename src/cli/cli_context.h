#pragma once
// What every command of velmora-cli shares: the options given before the command's name, the
// library they name (opened on first use, with the same opening pass as the window's start-up),
// the print calibration factor of this run, and the two kinds of failure with their exit status.

#include "calibration.h"
#include "db.h"
#include "models.h"

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace velmora::cli {

// The command line itself is wrong: an unknown option, a missing value, a number that does not
// read. Exit status 2, like the parser's own errors.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A command could not do its work for a reason of its own (an output file that exists, a
// profile that is not stored). Exit status 1, like every failure that comes from the core.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The options that come before the command's name, as typed.
struct GlobalOptions {
    std::string library;     // empty: database.sqlite in the program's data folder
    std::string calibration; // empty: pdf_calibration.ini in the program's data folder
    std::string factor;      // empty: the calibration file's factor
    bool no_calibration = false;
};

class CliContext {
public:
    CliContext(std::ostream &out, std::ostream &err);
    ~CliContext();
    CliContext(const CliContext &) = delete;
    CliContext &operator=(const CliContext &) = delete;

    GlobalOptions options;
    std::ostream &out; // documents and listings
    std::ostream &err; // the one line of a failure

    // The files named by the options, or those in the program's data folder (app_paths.h),
    // which is found, and created when it is the user's, on first use.
    std::filesystem::path library_path();
    std::filesystem::path calibration_path();

    // Checks what the global options say without touching a file: a --factor that does not
    // read throws UsageError. Every command calls it before any work.
    void check_global_options() const;

    // The library, opened on first use. A file that cannot be opened or read throws
    // CommandError naming the file; an existing file is left as it was.
    AirfoilDatabase &library();

    // The factor for PDF templates in this run: 1.0 with --no-calibration, the --factor given,
    // or the calibration file's (1.0 when it has no usable one; why is then told once on `err`).
    double scale_factor();

    // The stored profile named by `reference`: "#ID" or the exact stored name, trimmed as the
    // store trims names. An unknown name throws CommandError listing the closest stored names.
    AirfoilProfile find_profile(const std::string &reference);

private:
    const std::filesystem::path &data_dir();

    std::optional<std::filesystem::path> data_dir_;
    std::unique_ptr<AirfoilDatabase> library_;
    std::optional<CalibrationReading> calibration_reading_;
};

} // namespace velmora::cli
