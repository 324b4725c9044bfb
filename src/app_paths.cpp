#include "app_paths.h"

#include <chrono>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

namespace velmora {

namespace {

std::filesystem::path executable_path() {
#ifdef _WIN32
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    return std::filesystem::path(std::wstring(buffer, length));
#elif defined(__APPLE__)
    char buffer[4096];
    uint32_t size = sizeof buffer;
    if (_NSGetExecutablePath(buffer, &size) == 0) {
        return buffer;
    }
    return {};
#else
    return std::filesystem::read_symlink("/proc/self/exe");
#endif
}

} // namespace

std::filesystem::path get_application_dir() {
    std::error_code ec;
    auto canonical = std::filesystem::canonical(executable_path(), ec);
    if (ec) {
        canonical = std::filesystem::absolute(executable_path());
    }
    return canonical.parent_path();
}

std::string build_date_token_for(const std::filesystem::path &executable) {
    const auto file_time = std::filesystem::last_write_time(executable);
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
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

std::string get_build_date_token() {
    std::error_code ec;
    auto path = std::filesystem::canonical(executable_path(), ec);
    return build_date_token_for(ec ? executable_path() : path);
}

} // namespace velmora
