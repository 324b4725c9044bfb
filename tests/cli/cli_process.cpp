/*
 * Runs velmora-cli as a child process and captures what it writes. run_cli builds the argument
 * vector, opens one pipe for standard output and one for standard error, and forks. The child goes
 * through exec_child, which points both streams at the pipes, changes folder, adjusts the
 * environment and may drop privileges before execv. The parent reads both pipes with drain until
 * the child closes them, then waits for the child and keeps its exit status.
 */
#include "cli_process.h"

#include <grp.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

namespace velmora::test {

namespace {

[[noreturn]] void exec_child(const std::vector<std::string> &argv, const CliRunOptions &options, int out_fd,
                             int err_fd) {
    ::dup2(out_fd, STDOUT_FILENO);
    ::dup2(err_fd, STDERR_FILENO);
    // Status 126 marks a setup failure in the child before the program starts; 127 below marks an
    // execv that failed.
    if (!options.working_dir.empty() && ::chdir(options.working_dir.c_str()) != 0) {
        ::_exit(126);
    }
    for (const auto &[name, value] : options.environment) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    if (options.as_unprivileged_user && ::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        // The groups are changed while the process is still root, because once setuid leaves root,
        // setgroups and setgid would be refused.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(126);
        }
    }
    std::vector<char *> args;
    for (const auto &arg : argv) {
        args.push_back(const_cast<char *>(arg.c_str()));
    }
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Reads both pipes until both are closed, so that neither can fill up and block the child.
void drain(int out_fd, int err_fd, CliRun &run) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string *targets[2] = {&run.out, &run.err};
    int open_count = 2;
    char buffer[65536];
    while (open_count > 0) {
        if (::poll(fds, 2, -1) < 0) {
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) {
                continue;
            }
            // A read of zero bytes (end of file) or an error closes that pipe; the loop ends once
            // both pipes are closed or poll fails.
            const ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                targets[i]->append(buffer, static_cast<std::size_t>(count));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

} // namespace

std::filesystem::path cli_executable() {
    return VELMORA_CLI_EXECUTABLE;
}

CliRun run_cli(const std::vector<std::string> &args, const CliRunOptions &options) {
    std::vector<std::string> argv{options.executable.empty() ? cli_executable().string()
                                                             : options.executable.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    int out_pipe[2], err_pipe[2];
    if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
        return {};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(out_pipe[0]);
        ::close(err_pipe[0]);
        exec_child(argv, options, out_pipe[1], err_pipe[1]);
    }
    ::close(out_pipe[1]);
    ::close(err_pipe[1]);
    CliRun run;
    // The parent's copies of the write ends are closed just above, because without that drain
    // would never see end of file.
    drain(out_pipe[0], err_pipe[0], run);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal gets -1, the same value a run gets when its pipes could not be
    // made.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace velmora::test
