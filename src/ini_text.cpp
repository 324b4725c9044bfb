/*
 * Reads small INI files. read_ini_file first checks that the file exists, then reads its bytes,
 * where a FileIoError gives empty text. It refuses text that is not UTF-8 and passes the rest to
 * parse_ini. parse_ini walks the text one line at a time and keeps a pointer to the section now
 * being filled.
 */
#include "ini_text.h"

#include "file_io.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cctype>

namespace velmora {

namespace {

// Casting each byte to unsigned char keeps std::tolower defined for bytes above 0x7F.
std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// Only FileIoError is caught; any other exception from the read passes through.
std::string read_text_or_empty(const std::filesystem::path &file) {
    try {
        return read_file_bytes(file);
    } catch (const FileIoError &) {
        return {};
    }
}

} // namespace

std::optional<IniDocument> parse_ini(std::string_view text) {
    IniDocument document;
    IniSection *section = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim_ascii(text.substr(0, end));
        // A last line without a newline takes the rest of the text (npos) and empties it, which
        // ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        // The size test refuses "[]". That line then falls through and fails for lack of '=' or
        // ':'.
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            const auto [it, inserted] = document.try_emplace(std::string(line.substr(1, line.size() - 2)));
            if (!inserted) {
                return std::nullopt;
            }
            // The pointer stays valid while later sections are inserted, because std::map nodes
            // never move.
            section = &it->second;
            continue;
        }
        // The first '=' or ':' splits the line, so "a=b:c" gives key "a" and value "b:c".
        const std::size_t delimiter = line.find_first_of("=:");
        if (delimiter == std::string_view::npos || section == nullptr) {
            return std::nullopt;
        }
        const std::string key = lower_ascii(trim_ascii(line.substr(0, delimiter)));
        const std::string value(trim_ascii(line.substr(delimiter + 1)));
        // Duplicates are compared after lowering, so "Key" and "KEY" in one section refuse the
        // whole text.
        if (key.empty() || !section->try_emplace(key, value).second) {
            return std::nullopt;
        }
    }
    return document;
}

std::optional<IniDocument> read_ini_file(const std::filesystem::path &file) {
    std::error_code ec;
    // The error_code overload makes a failed status check return nothing instead of throwing.
    if (!std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    const std::string text = read_text_or_empty(file);
    if (!is_valid_utf8(text)) {
        return std::nullopt;
    }
    return parse_ini(text);
}

} // namespace velmora
