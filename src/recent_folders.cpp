/*
 * Keeps, for each kind of file, the last folder as UTF-8 text in the INI section "folders". The
 * constructor loads it once, folder_for answers from memory, and remember rewrites the whole file
 * when a value changes. Keys pass is_kind_name and values pass fits_on_one_line both when read and
 * when written, so only entries that come back unchanged from the file are kept. file_kind_of
 * makes the key that callers pass to both methods.
 */
#include "recent_folders.h"

#include "file_io.h"
#include "ini_text.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

namespace velmora {

namespace {

constexpr const char *kSection = "folders";

// One "key = value" line keeps the text whole only when it has no line break and nothing that
// the reader trims off its ends.
bool fits_on_one_line(std::string_view text) {
    if (text.empty() || !is_valid_utf8(text) || trim_unicode(text) != text) {
        return false;
    }
    return split_lines(text).size() == 1;
}

// A kind is a non-empty run of lower-case letters and digits, as std::islower and std::isdigit
// judge them: "pdf" and "dxf2" pass, while "", "PDF" and "d-x" do not.
bool is_kind_name(std::string_view kind) {
    return !kind.empty() && std::all_of(kind.begin(), kind.end(), [](char c) {
        return std::islower(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
    });
}

// The path's UTF-8 form is copied byte for byte into a plain string. path_from_utf8 is its
// inverse, so the text stored in folders_ is exactly what the file holds.
std::string utf8_text(const std::filesystem::path &path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::filesystem::path path_from_utf8(const std::string &text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The file is rebuilt only from folders_, so it holds this one section and nothing else. std::map
// gives the keys in sorted order, so the same entries always give the same text.
std::string file_text(const std::map<std::string, std::string> &folders) {
    std::vector<std::string> lines{"[" + std::string(kSection) + "]"};
    for (const auto &[kind, folder] : folders) {
        lines.push_back(kind + " = " + folder);
    }
    return join_lines_native(lines);
}

} // namespace

RecentFolders::RecentFolders(std::filesystem::path file) : file_(std::move(file)) {
    const auto document = read_ini_file(file_);
    if (!document) {
        return;
    }
    const auto section = document->find(kSection);
    if (section == document->end()) {
        return;
    }
    // A bad key or value drops only that entry; the other entries are still loaded.
    for (const auto &[kind, folder] : section->second) {
        if (is_kind_name(kind) && fits_on_one_line(folder)) {
            folders_[kind] = folder;
        }
    }
}

std::optional<std::filesystem::path> RecentFolders::folder_for(const std::string &kind) const {
    const auto found = folders_.find(kind);
    if (found == folders_.end()) {
        return std::nullopt;
    }
    const std::filesystem::path folder = path_from_utf8(found->second);
    // The error_code overload turns a missing or unreachable folder into false instead of an
    // exception. The stale entry stays in folders_ but is not returned.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return std::nullopt;
    }
    return folder;
}

void RecentFolders::remember(const std::string &kind, const std::filesystem::path &folder) {
    const std::string text = utf8_text(folder);
    if (!is_kind_name(kind) || !fits_on_one_line(text)) {
        return;
    }
    const auto found = folders_.find(kind);
    // An unchanged folder skips the write, so opening files repeatedly in one folder does not
    // rewrite the file each time.
    if (found != folders_.end() && found->second == text) {
        return;
    }
    // The map is updated before the write, so if write_file_atomically throws, the folder is still
    // remembered for this run.
    folders_[kind] = text;
    write_file_atomically(file_, file_text(folders_));
}

// The text after the last dot, in lower case. "*.PDF" gives "pdf", and "a.tar.gz" gives "gz".
// "*.*" leaves "*", which is refused and gives "". Text with no dot gives "".
std::string file_kind_of(std::string_view extension_or_pattern) {
    const auto dot = extension_or_pattern.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string kind(extension_or_pattern.substr(dot + 1));
    for (char &c : kind) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return is_kind_name(kind) ? kind : std::string{};
}

} // namespace velmora
