#pragma once
// Reading whole files and replacing files in one step. Every writer of the program builds its
// file in memory and hands it to write_file_atomically, so that a failure never leaves a
// half-written file behind and never damages an existing one.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// A file that cannot be read or written. what() is the ready Polish message: it names the
// path and carries the system's reason.
class FileIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The platform's native line ending: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kNativeLineEnding = "\r\n";
#else
inline constexpr std::string_view kNativeLineEnding = "\n";
#endif

// Reads the whole file as bytes. Throws FileIoError.
std::string read_file_bytes(const std::filesystem::path &path);

// Writes the bytes to a temporary file in the target's directory, flushes it and renames it
// over the target. On failure the temporary file is removed, an existing target keeps its
// content, and FileIoError is thrown.
void write_file_atomically(const std::filesystem::path &path, std::string_view bytes);

// Joins lines with the native line ending, one after every line (the last one included).
std::string join_lines_native(const std::vector<std::string> &lines);

} // namespace velmora
