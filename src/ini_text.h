#pragma once
// The small INI files that the program keeps beside itself (the print calibration, the rib
// settings): one reader, so that every such file takes the same text.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

using IniSection = std::map<std::string, std::string>; // key (lower case) -> value
using IniDocument = std::map<std::string, IniSection>;

// Accepted: "[section]" headers, "key = value" or "key: value" lines, blank lines, and
// whole-line comments starting with "#" or ";". Key names are case-insensitive (kept in lower
// case), section names are not. Refused (nothing): a key before any section, a section or key
// that occurs twice in it, an empty key, and any other line.
std::optional<IniDocument> parse_ini(std::string_view text);

// The file read and parsed; nothing when it does not exist, cannot be read, is not UTF-8 text
// or is refused by parse_ini. Never fails.
std::optional<IniDocument> read_ini_file(const std::filesystem::path &file);

} // namespace velmora
