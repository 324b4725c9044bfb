/*
 * Checks and carries out a command's output destination, which is a file path or "-" for standard
 * output. The check_ methods run before any library work and throw UsageError or CommandError.
 * After that, write or write_sheets produces the file or files. write_sheets checks each sheet
 * file again, since those names exist only after layout. Standard output goes through a private
 * temporary folder, so the writers can still be given a path.
 */
#include "cli/output_target.h"

#include "cli/cli_context.h"
#include "file_io.h"

#include <ostream>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velmora::cli {

namespace {

// A bare name such as "out.pdf" has an empty parent, so "." stands for the working folder;
// "cuts/out.pdf" gives "cuts".
std::filesystem::path folder_of(const std::filesystem::path &file) {
    const auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

bool folder_is_writable(const std::filesystem::path &folder) {
#ifdef _WIN32
    (void)folder;
    return true; // the writer reports a folder it cannot write to
#else
    // Creating an entry in a folder takes both write and search permission on it, so both are
    // asked for.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

// A folder of our own under the system's temporary folder, removed with its content.
class PrivateTemporaryFolder {
public:
    PrivateTemporaryFolder() {
        std::random_device entropy;
        const auto base = std::filesystem::temp_directory_path();
        // create_directory returns false for a name that already exists, and errors go to ec, so
        // either case moves on to the next random name; after 100 tries the command stops.
        for (int attempt = 0; attempt < 100; ++attempt) {
            auto candidate = base / ("velmora-cli-" + std::to_string(entropy()));
            std::error_code ec;
            if (std::filesystem::create_directory(candidate, ec)) {
                // The folder is narrowed to owner-only permissions before its path is kept.
                std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace, ec);
                path_ = std::move(candidate);
                return;
            }
        }
        throw CommandError("cannot create a temporary folder in " + base.string());
    }
    ~PrivateTemporaryFolder() {
        // The error_code overload keeps the destructor from throwing, which matters when it runs
        // while a writer's exception is unwinding.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Copies are barred, since each copy's destructor would remove the same folder.
    PrivateTemporaryFolder(const PrivateTemporaryFolder &) = delete;
    PrivateTemporaryFolder &operator=(const PrivateTemporaryFolder &) = delete;
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace

OutputTarget::OutputTarget(std::string argument, bool force)
    : argument_(std::move(argument)), force_(force) {}

void OutputTarget::check_name() const {
    if (argument_.empty()) {
        throw UsageError("the output file name is empty (use - for standard output)");
    }
}

void OutputTarget::check_file(const std::filesystem::path &file) const {
    std::error_code ec;
    // A missing file gives a status that is not a folder, so a new name passes. status follows
    // links, so a link to a folder is refused too.
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) {
        throw CommandError(file.string() + " is a folder, not a file");
    }
    // symlink_status counts a link whose target is missing as existing, so such a link also needs
    // --force.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)) && !force_) {
        throw CommandError(file.string() + " exists (use --force to replace it)");
    }
}

void OutputTarget::check_folder() const {
    const auto folder = folder_of(std::filesystem::path(argument_));
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        throw CommandError("the folder " + folder.string() + " does not exist");
    }
    if (!folder_is_writable(folder)) {
        throw CommandError("the folder " + folder.string() + " cannot be written");
    }
}

// The empty name is refused first; then "-" skips the file and folder checks.
void OutputTarget::check_before_work() const {
    check_name();
    if (is_standard_output()) {
        return;
    }
    check_file(argument_);
    check_folder();
}

void OutputTarget::check_sheets_before_work() const {
    check_name();
    if (is_standard_output()) {
        throw UsageError("the sheets go to files (FILE for one sheet, FILE_1 ... FILE_n for more), not to "
                         "standard output");
    }
    // Only the named path itself is checked here; the numbered sheet files get check_file in
    // write_sheets.
    if (std::filesystem::is_directory(std::filesystem::path(argument_))) {
        throw CommandError(argument_ + " is a folder, not a file");
    }
    check_folder();
}

void OutputTarget::write_sheets(
    std::ostream &out, const SheetLayout &layout, const std::string &title,
    const std::function<std::string(std::size_t sheet, const std::string &title)> &compose) const {
    const std::filesystem::path path(argument_);
    // Every sheet file is checked before any is written, so a clash on the last sheet leaves none
    // written.
    for (const auto &file : sheet_file_paths(path, layout.sheets.size())) {
        check_file(file);
    }
    for (const auto &file : write_sheet_files(path, layout, title, compose)) {
        out << file.string() << '\n';
    }
    out << "arkusze: " << layout.sheets.size() << std::endl;
}

void OutputTarget::write(std::ostream &out,
                         const std::function<void(const std::filesystem::path &)> &write) const {
    if (!is_standard_output()) {
        write(std::filesystem::path(argument_));
        return;
    }
    // The writers build each document whole and replace a file in one step; a private file
    // keeps that, and only a finished document goes out.
    const PrivateTemporaryFolder folder;
    const auto file = folder.path() / "document";
    write(file);
    // The document is read whole before any byte goes out, and the stream state is checked only
    // after the flush.
    const std::string bytes = read_file_bytes(file);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
        throw CommandError("standard output cannot be written");
    }
}

} // namespace velmora::cli
