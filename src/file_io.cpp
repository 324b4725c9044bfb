#include "file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace velmora {

namespace {

std::string system_reason(int error_number) {
    return std::strerror(error_number);
}

std::string read_error(const std::filesystem::path &path, const std::string &reason) {
    return "Nie udalo sie odczytac pliku:\n" + path.string() + "\n" + reason;
}

std::string write_error(const std::filesystem::path &path, const std::string &reason) {
    return "Nie udalo sie zapisac pliku:\n" + path.string() + "\n" + reason;
}

// A short hidden name in the target's folder: the rename stays within one file system, and a
// long target name cannot push the temporary name past the file system's name limit.
std::filesystem::path temporary_sibling(const std::filesystem::path &target) {
    static std::mt19937_64 generator{std::random_device{}()};
    char name[40];
    std::snprintf(name, sizeof name, ".velmora-%016llx.tmp", static_cast<unsigned long long>(generator()));
    return target.parent_path() / name;
}

} // namespace

std::string read_file_bytes(const std::filesystem::path &path) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        throw FileIoError(read_error(path, system_reason(EISDIR)));
    }
    errno = 0;
    std::FILE *file = std::fopen(path.string().c_str(), "rb");
    if (file == nullptr) {
        throw FileIoError(read_error(path, system_reason(errno)));
    }
    std::string bytes;
    char buffer[65536];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        bytes.append(buffer, count);
    }
    const bool failed = std::ferror(file) != 0;
    const int error_number = errno;
    std::fclose(file);
    if (failed) {
        throw FileIoError(read_error(path, system_reason(error_number)));
    }
    return bytes;
}

void write_file_atomically(const std::filesystem::path &path, std::string_view bytes) {
    const std::filesystem::path temp = temporary_sibling(path);
    errno = 0;
    std::FILE *file = std::fopen(temp.string().c_str(), "wbx");
    if (file == nullptr) {
        throw FileIoError(write_error(path, system_reason(errno)));
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    int error_number = errno;
    const bool flushed = written && std::fflush(file) == 0;
    if (written && !flushed) {
        error_number = errno;
    }
    const bool closed = std::fclose(file) == 0;
    if (written && flushed && !closed) {
        error_number = errno;
    }
    std::error_code ignored;
    if (!written || !flushed || !closed) {
        std::filesystem::remove(temp, ignored);
        throw FileIoError(write_error(path, system_reason(error_number)));
    }

    // A replaced file keeps its permissions, as it would when overwritten in place.
    std::error_code status_error;
    const auto target_status = std::filesystem::status(path, status_error);
    if (!status_error && std::filesystem::exists(target_status)) {
        std::filesystem::permissions(temp, target_status.permissions(), ignored);
    }

    std::error_code rename_error;
    std::filesystem::rename(temp, path, rename_error);
    if (rename_error) {
        std::filesystem::remove(temp, ignored);
        throw FileIoError(write_error(path, rename_error.message()));
    }
}

std::string join_lines_native(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines) {
        text += line;
        text += kNativeLineEnding;
    }
    return text;
}

} // namespace velmora
