/*
 * Finds the folder where the program keeps its files, and the date stamp of its executable. The
 * executable's path comes from a per-platform query and is resolved with canonical, falling back
 * to the unresolved absolute path; its parent is the application directory. get_data_dir keeps
 * that folder unless it lies under /usr or cannot be written. Otherwise it picks the user data
 * folder from XDG_DATA_HOME or HOME, creates it with its missing parents and checks that it can be
 * written. Each failure there becomes a DataFolderError.
 */
#include "app_paths.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora {

namespace {

std::filesystem::path executable_path() {
#ifdef _WIN32
    wchar_t buffer[32768];
    // GetModuleFileNameW returns the count of characters copied, zero on failure, so a failed call
    // gives an empty path.
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, length));
#elif defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof buffer;
    // A nonzero result means the buffer was too short; the empty path then makes canonical fail
    // further on.
    if (_NSGetExecutablePath(buffer, &size) == 0) {
        return buffer;
    }
    return {};
#else
    // The overload without an error code throws filesystem_error when the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

constexpr const char *kDataFolderName = "velmora";

std::optional<std::string> environment_variable(const char *name) {
    const char *value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

bool folder_is_writable(const std::filesystem::path &folder) {
#ifdef _WIN32
    (void)folder;
    return true;
#else
    // Creating files needs both write and search permission on the folder, so W_OK alone is not
    // enough.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

// An absolute path from a variable, or nothing for an unset, empty or relative one.
std::optional<std::filesystem::path> absolute_from(const std::optional<std::string> &value) {
    if (!value || value->empty()) {
        return std::nullopt;
    }
    std::filesystem::path path(*value);
    return path.is_absolute() ? std::optional(std::move(path)) : std::nullopt;
}

std::filesystem::path user_data_folder(const DataFolderEnvironment &environment) {
    // XDG_DATA_HOME wins over HOME; when it is relative or empty, absolute_from drops it and HOME
    // is tried.
    if (const auto xdg = absolute_from(environment.xdg_data_home)) {
        return *xdg / kDataFolderName;
    }
    if (const auto home = absolute_from(environment.home)) {
        return *home / ".local" / "share" / kDataFolderName;
    }
    throw DataFolderError("Nie wiadomo, gdzie trzymac biblioteke profili: zmienne HOME i XDG_DATA_HOME "
                          "nie wskazuja folderu.");
}

[[noreturn]] void refuse_folder(const std::filesystem::path &folder, const std::string &reason) {
    throw DataFolderError("Nie mozna utworzyc folderu danych programu " + folder.string() + ": " + reason);
}

// Creates the folder and its missing parents, each readable by its owner only, as the XDG rules
// ask for the folders of a user's data.
void create_private_folders(const std::filesystem::path &folder) {
    std::error_code ec;
    // With the error-code overload, a missing folder gives a not-found status instead of throwing,
    // so both checks below are false and creation goes ahead.
    const auto status = std::filesystem::status(folder, ec);
    if (std::filesystem::is_directory(status)) {
        return;
    }
    if (std::filesystem::exists(status)) {
        refuse_folder(folder, "to nie jest folder.");
    }
    const auto parent = folder.parent_path();
    // Parents are made first. For /a/b with /a missing, /a is created and then /a/b; at the root,
    // parent_path equals the path and the recursion stops.
    if (parent != folder && !parent.empty()) {
        create_private_folders(parent);
    }
#ifdef _WIN32
    if (!std::filesystem::create_directory(folder, ec) && ec) {
        refuse_folder(folder, ec.message());
    }
#else
    // EEXIST is accepted, so a folder that appears between the status check and mkdir does not
    // count as a failure.
    if (::mkdir(folder.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        refuse_folder(folder, std::generic_category().message(errno));
    }
#endif
}

} // namespace

DataFolderEnvironment current_data_folder_environment() {
    return {environment_variable("XDG_DATA_HOME"), environment_variable("HOME")};
}

bool is_installed_location(const std::filesystem::path &app_dir) {
    // "/usr/bin" gives "bin" and counts as installed, "/usr" gives "." and counts too, while
    // "/usr2" and "/opt/x" begin with ".." and do not.
    const auto relative = app_dir.lexically_normal().lexically_relative("/usr");
    return app_dir.is_absolute() && !relative.empty() && *relative.begin() != "..";
}

std::filesystem::path get_data_dir(const std::filesystem::path &app_dir,
                                   const DataFolderEnvironment &environment) {
    if (!is_installed_location(app_dir) && folder_is_writable(app_dir)) {
        return app_dir;
    }
    const auto folder = user_data_folder(environment);
    // The folder is checked after creation, because one that already existed may still be
    // read-only.
    create_private_folders(folder);
    if (!folder_is_writable(folder)) {
        throw DataFolderError("Folder danych programu " + folder.string() + " nie pozwala na zapis.");
    }
    return folder;
}

std::filesystem::path get_data_dir() {
    return get_data_dir(get_application_dir(), current_data_folder_environment());
}

std::filesystem::path get_application_dir() {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(executable_path(), ec);
    if (ec) {
        // executable_path is queried again here, and this path keeps any symbolic links
        // unresolved.
        canonical = std::filesystem::absolute(executable_path());
    }
    return canonical.parent_path();
}

std::string build_date_token_for(const std::filesystem::path &executable) {
    const auto file_time = std::filesystem::last_write_time(executable);
    // The file clock is converted to the system clock and cast to its duration, because to_time_t
    // takes only a system_clock time point.
    const auto system_time = std::chrono::file_clock::to_sys(file_time);
    const std::time_t seconds = std::chrono::system_clock::to_time_t(
        std::chrono::time_point_cast<std::chrono::system_clock::duration>(system_time));
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char text[16];
    // "%Y%m%d" writes eight characters and a terminator, which fits in the sixteen-byte buffer.
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

std::string get_build_date_token() {
    std::error_code ec;
    auto path = std::filesystem::canonical(executable_path(), ec);
    // last_write_time throws filesystem_error when the file cannot be examined.
    return build_date_token_for(ec ? executable_path() : path);
}

} // namespace velmora
