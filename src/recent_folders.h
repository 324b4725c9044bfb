#pragma once
// The folder in which the user last saved or opened each kind of file (DAT, PDF, DXF, ...), kept
// in a small INI file beside the library so that file dialogs start there the next time, also
// after a restart.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char *kRecentFoldersFileName = "recent_folders.ini";

class RecentFolders {
public:
    // Reads the file; a missing or unreadable file remembers nothing. Never fails.
    explicit RecentFolders(std::filesystem::path file);

    // The folder last used for this kind of file, when it is still a folder.
    std::optional<std::filesystem::path> folder_for(const std::string &kind) const;

    // Remembers the folder and rewrites the file when anything changed. A folder whose name the
    // file cannot hold on one line is not remembered. Throws FileIoError when the file cannot be
    // written; the folder is remembered for this run all the same.
    void remember(const std::string &kind, const std::filesystem::path &folder);

private:
    std::filesystem::path file_;
    std::map<std::string, std::string> folders_; // kind -> folder as UTF-8 text
};

// The kind of file that a default extension (".pdf") or a file dialog pattern ("*.pdf") names, in
// lower case ("pdf"); empty when it names none ("*.*", "").
std::string file_kind_of(std::string_view extension_or_pattern);

} // namespace velmora
