/*
 * Implements the shared test helpers with the standard library and POSIX calls. TempDir claims a
 * new directory when built, and when destroyed restores owner permissions throughout it and
 * deletes it, ignoring errors. run_program forks and executes a program directly, capturing only
 * its standard output through a pipe, while program_available looks for it as execvp would.
 */
#include "test_support.h"

#include "db.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace velmora::test {

TempDir::TempDir() {
    std::random_device device;
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        // Random number and process id are joined without a separator; create_directory gives
        // false for an existing name, so a collision just tries again.
        auto candidate = base / ("velmora-test-" + std::to_string(device()) + std::to_string(::getpid()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    // After 100 taken names the constructor throws, so no TempDir exists without its directory.
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    // Errors go into ec instead of being thrown; a failure only leaves files behind.
    std::error_code ec;
    // A test may have removed write permission from a folder; give it back before removing.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        // Owner permissions are added, not set, so other bits stay as they were.
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
    }
    // The root needs its own call because the iterator visits only its contents.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

std::string read_file(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    std::ostringstream out;
    // Copying the whole buffer returns binary content, zero bytes included, unchanged.
    out << in.rdbuf();
    return out.str();
}

void write_file(const std::filesystem::path &path, const std::string &bytes) {
    // An existing file is truncated; a path that cannot be opened throws.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
    out << bytes;
}

std::filesystem::path data_path(const std::string &relative) {
    return std::filesystem::path(VELMORA_TEST_DATA_DIR) / relative;
}

CommandResult run_program(const std::vector<std::string> &argv) {
    int pipe_fds[2];
    // Empty argv or a failed pipe returns exit code -1 and no output, starting nothing.
    if (argv.empty() || ::pipe(pipe_fds) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    // The child's standard output becomes the pipe's write end, and both original ends are closed,
    // so the parent reads end of file once the child exits.
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDOUT_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        std::vector<char *> args;
        for (const auto &arg : argv) {
            args.push_back(const_cast<char *>(arg.c_str()));
        }
        // If execvp returns, _exit(127) ends the child without running the inherited exit
        // handlers.
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    CommandResult result;
    char buffer[4096];
    ssize_t count = 0;
    // Output is read to end of file before waiting, so a child with much output cannot stall on a
    // full pipe.
    while ((count = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0) {
        result.output.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal gives -1; a program that could not start gives 127.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool program_available(const std::string &program) {
    // A name with a slash is checked as given, as execvp does, rather than searched on PATH.
    if (program.find('/') != std::string::npos) {
        return ::access(program.c_str(), X_OK) == 0;
    }
    const char *path_env = std::getenv("PATH");
    std::istringstream dirs(path_env ? path_env : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // Empty entries are skipped; the first directory holding an executable of that name
        // answers true.
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::int64_t stored_profile_id(AirfoilDatabase &db, const std::string &name) {
    for (const auto &profile : db.list_profiles()) {
        if (profile.name == name) {
            return *profile.id;
        }
    }
    // Failure is non-fatal, so the test goes on with -1 as the id.
    ADD_FAILURE() << "no stored profile " << name;
    return -1;
}

std::vector<std::string> list_directory(const std::filesystem::path &dir) {
    std::vector<std::string> names;
    // Subdirectories are listed too; the iterator's order is unspecified, and sorting lets a test
    // compare against a fixed list.
    for (const auto &entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace velmora::test
