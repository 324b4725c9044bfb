#include "calibration.h"

#include "file_io.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

namespace velmora {

namespace {

constexpr const char *kSection = "calibration";
constexpr const char *kKey = "scale_factor";

using IniSection = std::map<std::string, std::string>;
using IniDocument = std::map<std::string, IniSection>;

std::string lower_ascii(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

// A small INI reader. Accepted: "[section]" headers, "key = value" or "key: value" lines,
// blank lines, and whole-line comments starting with "#" or ";". Key names are
// case-insensitive, section names are not. Refused (nothing): a key before any section, a
// section or key that occurs twice in it, an empty key, and any other line.
std::optional<IniDocument> parse_ini(std::string_view text) {
    IniDocument document;
    IniSection *section = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim_ascii(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

        if (line.empty() || line.front() == '#' || line.front() == ';') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']' && line.size() > 2) {
            const auto [it, inserted] = document.try_emplace(std::string(line.substr(1, line.size() - 2)));
            if (!inserted) {
                return std::nullopt;
            }
            section = &it->second;
            continue;
        }
        const std::size_t delimiter = line.find_first_of("=:");
        if (delimiter == std::string_view::npos || section == nullptr) {
            return std::nullopt;
        }
        const std::string key = lower_ascii(trim_ascii(line.substr(0, delimiter)));
        const std::string value(trim_ascii(line.substr(delimiter + 1)));
        if (key.empty() || !section->try_emplace(key, value).second) {
            return std::nullopt;
        }
    }
    return document;
}

std::string read_text_or_empty(const std::filesystem::path &file) {
    try {
        return read_file_bytes(file);
    } catch (const FileIoError &) {
        return {};
    }
}

} // namespace

double read_calibration_factor(const std::filesystem::path &file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        return kDefaultScaleFactor;
    }
    const std::string text = read_text_or_empty(file);
    if (!is_valid_utf8(text)) {
        return kDefaultScaleFactor;
    }
    const std::optional<IniDocument> document = parse_ini(text);
    if (!document) {
        return kDefaultScaleFactor;
    }
    const auto section = document->find(kSection);
    if (section == document->end()) {
        return kDefaultScaleFactor;
    }
    const auto value = section->second.find(kKey);
    if (value == section->second.end()) {
        return kDefaultScaleFactor;
    }
    const std::optional<double> factor = parse_decimal(value->second);
    if (!factor || !std::isfinite(*factor) || *factor <= 0.0) {
        return kDefaultScaleFactor;
    }
    return *factor;
}

std::string calibration_file_text(double factor) {
    return join_lines_native(
        {"[calibration]", std::string("scale_factor = ") + format_fixed(factor, 12), ""});
}

void write_calibration_factor(const std::filesystem::path &file, double factor) {
    write_file_atomically(file, calibration_file_text(factor));
}

} // namespace velmora
