#pragma once
// Where a command writes its document: a file named with -o, or standard output for "-".
// The writers replace a file in one step; the checks here run before any work, so a command
// that would replace a file without --force, or write into a folder that is not there, stops
// before it reads the library.

#include "sheet_layout.h"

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

    // For a job of one file per sheet, which standard output cannot take (UsageError): the
    // checks of check_before_work but the file's own, since the files are known only once the
    // sheets are laid out.
    void check_sheets_before_work() const;

    // Writes one file per sheet (the file named for one sheet, stem_1.ext ... stem_n.ext beside
    // it for more) and prints each file written and a last line "arkusze: n". An existing file
    // without --force throws CommandError before the first file is written.
    void write_sheets(
        std::ostream &out, const SheetLayout &layout, const std::string &title,
        const std::function<std::string(std::size_t sheet, const std::string &title)> &compose) const;

    bool is_standard_output() const { return argument_ == "-"; }

private:
    void check_name() const;
    void check_file(const std::filesystem::path &file) const;
    void check_folder() const;

    std::string argument_;
    bool force_ = false;
};

} // namespace velmora::cli
