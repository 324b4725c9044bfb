#pragma once
// Small helpers shared by the tests: a temporary folder, whole-file reads and writes, and
// running a real reader program (sqlite3, qpdf, pdftotext, /usr/bin/python3 with ezdxf).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velmora {
class AirfoilDatabase;
}

namespace velmora::test {

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(const std::string &name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::string read_file(const std::filesystem::path &path);
void write_file(const std::filesystem::path &path, const std::string &bytes);

// The path of a fixture under tests/data/.
std::filesystem::path data_path(const std::string &relative);

struct CommandResult {
    int exit_code = -1;
    std::string output; // standard output only
};

// Runs a program with its arguments (no shell involved) and collects its standard output.
CommandResult run_program(const std::vector<std::string> &argv);

// True when the program can be found on PATH or at the absolute path given.
bool program_available(const std::string &program);

// The id of the stored profile with exactly this name; fails the test and gives -1 when none.
std::int64_t stored_profile_id(AirfoilDatabase &db, const std::string &name);

// Lists the files of a directory by name, sorted.
std::vector<std::string> list_directory(const std::filesystem::path &dir);

} // namespace velmora::test
