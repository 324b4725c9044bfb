#pragma once
// Reading whole files and replacing files in one step. Every writer of the program builds its
// file in memory and hands it to write_file_atomically, so that a failure never leaves a
// half-written file behind and never damages an existing one.

#include "error_text.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A file that cannot be read or written. what() is the ready Polish message: it names the
// path and says what went wrong and what to do.
class FileIoError : public std::runtime_error {
public:
    explicit FileIoError(const std::string &message, FailureCause cause = FailureCause::Other)
        : std::runtime_error(message), cause_(cause) {}
    FailureCause cause() const { return cause_; }

private:
    FailureCause cause_;
};

// The platform's native line ending: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kNativeLineEnding = "\r\n";
#else
inline constexpr std::string_view kNativeLineEnding = "\n";
#endif

inline constexpr std::uintmax_t kNoSizeLimit = std::numeric_limits<std::uintmax_t>::max();

// Reads the whole of a regular file as bytes. Anything else (a folder, a FIFO, a device) is
// refused before it is opened for reading, so that nothing hangs or fills the memory; a file
// larger than `size_limit` bytes is refused from its size, without reading it. Throws
// FileIoError.
std::string read_file_bytes(const std::filesystem::path &path, std::uintmax_t size_limit = kNoSizeLimit);

// Writes the bytes to a temporary file in the target's folder, flushes it to the disk and renames
// it over the target, then flushes the folder, so that after a crash the target holds either
// its old or its new content. A target that is a symbolic link is written through the link (the
// link stays); a replaced file keeps its permission bits. A target that the user cannot write
// (for root: one without any write bit) or that is not a regular file is refused. On failure
// the temporary file is removed, an existing target keeps its content, and FileIoError is
// thrown.
void write_file_atomically(const std::filesystem::path &path, std::string_view bytes);

// Joins lines with the native line ending, one after every line (the last one included).
std::string join_lines_native(const std::vector<std::string> &lines);

} // namespace velmora
