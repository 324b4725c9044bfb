#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

std::string read_error(const std::filesystem::path &path, const std::string &reason) {
    return "Nie udalo sie odczytac pliku:\n" + path.string() + "\n" + reason;
}

std::string write_error(const std::filesystem::path &path, const std::string &reason) {
    return "Nie udalo sie zapisac pliku:\n" + path.string() + "\n" + reason;
}

[[noreturn]] void throw_read_error(const std::filesystem::path &path, int error_number) {
    throw FileIoError(read_error(path, system_error_text(error_number)), cause_of_system_error(error_number));
}

[[noreturn]] void throw_write_error(const std::filesystem::path &path, int error_number) {
    throw FileIoError(write_error(path, system_error_text(error_number)),
                      cause_of_system_error(error_number));
}

// A short hidden name in the target's folder: the rename stays within one file system, and a
// long target name cannot push the temporary name past the file system's name limit.
std::filesystem::path temporary_sibling(const std::filesystem::path &target) {
    static std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".velmora-%016llx.tmp", static_cast<unsigned long long>(generator()));
    return target.parent_path() / name;
}

std::string not_a_regular_file(bool is_folder) {
    return is_folder ? "To jest folder, a nie plik. Wybierz plik."
                     : "To nie jest zwykly plik, tylko urzadzenie, potok lub gniazdo. Wybierz zwykly plik.";
}

std::string too_large(std::uintmax_t size, std::uintmax_t limit) {
    return "Plik jest za duzy: ma " + std::to_string(size) + " bajtow, a program czyta pliki najwyzej do " +
           std::to_string(limit) + " bajtow.";
}

// The file a symbolic link finally points to, however many links lead there; the path itself
// when it is no link. Links inside the folders of the path are left to the system.
std::filesystem::path through_symbolic_links(const std::filesystem::path &path) {
    constexpr int kMostLinks = 40; // as the system's own limit, so a loop of links ends
    std::filesystem::path current = path;
    for (int hops = 0; hops < kMostLinks; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(current, ec))) {
            return current;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(current, ec);
        if (ec) {
            throw_write_error(path, ec.value());
        }
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    throw_write_error(path, ELOOP);
}

#ifndef _WIN32

// An open file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd_; }
    // Closes now and gives the errno of a failed close, else 0.
    int close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

std::string read_all(const std::filesystem::path &path, int fd, std::uintmax_t expected_size,
                     std::uintmax_t size_limit) {
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(expected_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            // The file grew while it was read.
            if (bytes.size() > size_limit) {
                throw FileIoError(read_error(path, too_large(bytes.size(), size_limit)));
            }
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count == 0) {
            break;
        }
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_read_error(path, errno);
        }
        filled += static_cast<std::size_t>(count);
    }
    if (filled > size_limit) {
        throw FileIoError(read_error(path, too_large(filled, size_limit)));
    }
    bytes.resize(filled);
    return bytes;
}

// Writes every byte; gives 0 or the errno of the failed write.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(fd, bytes.data(), bytes.size());
        if (count < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return 0;
}

void refuse_unusable_target(const std::filesystem::path &path, const std::filesystem::path &target,
                            const struct stat &status) {
    if (!S_ISREG(status.st_mode)) {
        throw FileIoError(write_error(path, not_a_regular_file(S_ISDIR(status.st_mode))));
    }
    if ((status.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
        throw FileIoError(write_error(path, "Plik jest tylko do odczytu, wiec nie zostal zastapiony. Zapisz "
                                            "pod inna nazwa albo zmien uprawnienia pliku."),
                          FailureCause::ReadOnly);
    }
}

// Writes, flushes to the disk and closes the temporary file; a replaced file's owner and
// permission bits are given to it before any byte is written.
void write_temporary(const std::filesystem::path &path, const std::filesystem::path &temp,
                     std::string_view bytes, const struct stat *replaced) {
    // A new file gets the usual bits less the umask; one that replaces another starts private
    // and then takes the old file's bits.
    const mode_t initial_mode = replaced != nullptr ? 0600 : 0666;
    Descriptor file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, initial_mode));
    if (file.get() < 0) {
        throw_write_error(path, errno);
    }
    int error_number = 0;
    if (replaced != nullptr) {
        // Only root may give the file to its old owner; anyone else's new file stays their own,
        // so a refusal here is expected and not a failure.
        const bool same_owner = ::fchown(file.get(), replaced->st_uid, replaced->st_gid) == 0;
        (void)same_owner;
        if (::fchmod(file.get(), replaced->st_mode & 07777) != 0) {
            error_number = errno;
        }
    }
    if (error_number == 0) {
        error_number = write_all(file.get(), bytes);
    }
    if (error_number == 0 && ::fsync(file.get()) != 0) {
        error_number = errno;
    }
    const int close_error = file.close();
    if (error_number == 0) {
        error_number = close_error;
    }
    if (error_number != 0) {
        ::unlink(temp.c_str());
        throw_write_error(path, error_number);
    }
}

// After the rename, the folder's new entry is flushed too, or a crash could bring back the old
// file. File systems that cannot flush a folder say so, which is no failure.
void sync_folder(const std::filesystem::path &path, const std::filesystem::path &folder) {
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) {
        return; // a folder that may be written but not read; the rename itself has happened
    }
    if (::fsync(directory.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        throw_write_error(path, errno);
    }
}

#endif

} // namespace

#ifndef _WIN32

std::string read_file_bytes(const std::filesystem::path &path, std::uintmax_t size_limit) {
    // Only a regular file is opened: opening a FIFO for reading waits for a writer, and a device
    // such as /dev/zero never ends.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        throw_read_error(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileIoError(read_error(path, not_a_regular_file(S_ISDIR(status.st_mode))));
    }
    if (static_cast<std::uintmax_t>(status.st_size) > size_limit) {
        throw FileIoError(
            read_error(path, too_large(static_cast<std::uintmax_t>(status.st_size), size_limit)));
    }
    // Opened without waiting, and checked again: the path may have changed since.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        throw_read_error(path, errno);
    }
    if (::fstat(file.get(), &status) != 0) {
        throw_read_error(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw FileIoError(read_error(path, not_a_regular_file(S_ISDIR(status.st_mode))));
    }
    return read_all(path, file.get(), static_cast<std::uintmax_t>(status.st_size), size_limit);
}

void write_file_atomically(const std::filesystem::path &path, std::string_view bytes) {
    const std::filesystem::path target = through_symbolic_links(path);
    struct stat status {};
    const bool replaces = ::stat(target.c_str(), &status) == 0;
    if (replaces) {
        refuse_unusable_target(path, target, status);
    }
    const std::filesystem::path temp = temporary_sibling(target);
    write_temporary(path, temp, bytes, replaces ? &status : nullptr);
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int error_number = errno;
        ::unlink(temp.c_str());
        throw_write_error(path, error_number);
    }
    sync_folder(path, target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
}

#else

// Windows: the same steps through the standard library, without the flushes to the disk.
std::string read_file_bytes(const std::filesystem::path &path, std::uintmax_t size_limit) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        throw_read_error(path, ec.value());
    }
    if (!std::filesystem::is_regular_file(status)) {
        throw FileIoError(read_error(path, not_a_regular_file(std::filesystem::is_directory(status))));
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (!ec && size > size_limit) {
        throw FileIoError(read_error(path, too_large(size, size_limit)));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw_read_error(path, errno);
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() > size_limit) {
        throw FileIoError(read_error(path, too_large(bytes.size(), size_limit)));
    }
    return bytes;
}

void write_file_atomically(const std::filesystem::path &path, std::string_view bytes) {
    const std::filesystem::path target = through_symbolic_links(path);
    std::error_code ec;
    const auto status = std::filesystem::status(target, ec);
    const bool replaces = std::filesystem::exists(status);
    if (replaces && !std::filesystem::is_regular_file(status)) {
        throw FileIoError(write_error(path, not_a_regular_file(std::filesystem::is_directory(status))));
    }
    if (replaces &&
        (status.permissions() & std::filesystem::perms::owner_write) == std::filesystem::perms::none) {
        throw FileIoError(write_error(path, "Plik jest tylko do odczytu, wiec nie zostal zastapiony. Zapisz "
                                            "pod inna nazwa albo zmien uprawnienia pliku."),
                          FailureCause::ReadOnly);
    }
    const std::filesystem::path temp = temporary_sibling(target);
    {
        std::ofstream out(temp, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temp, ec);
            throw_write_error(path, errno);
        }
    }
    if (replaces) {
        std::filesystem::permissions(temp, status.permissions(), ec);
    }
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        throw_write_error(path, ec.value());
    }
}

#endif

std::string join_lines_native(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines) {
        text += line;
        text += kNativeLineEnding;
    }
    return text;
}

} // namespace velmora
