#pragma once
// Small helpers shared by the fuzz harnesses: the property checks abort with a message, so
// that libFuzzer records the input that broke them.

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace velmora::fuzz {

[[noreturn]] inline void fail(const char *property) {
    std::fprintf(stderr, "broken property: %s\n", property);
    std::abort();
}

inline void require(bool holds, const char *property) {
    if (!holds) {
        fail(property);
    }
}

// Same double, bit for bit (so -0.0 differs from 0.0).
inline bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Same double, bit for bit, except that any NaN equals any NaN.
inline bool same_double(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b);
    }
    return same_bits(a, b);
}

// A file in the temporary folder, one per process, for readers that only take a path. It is
// removed when the fuzzer exits normally.
class ScratchFile {
public:
    explicit ScratchFile(const std::string &stem)
        : path_(std::filesystem::temp_directory_path() /
                (stem + "_" + std::to_string(::getpid()) + ".fuzz")) {}
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
    ScratchFile(const ScratchFile &) = delete;
    ScratchFile &operator=(const ScratchFile &) = delete;

    const std::filesystem::path &write(std::string_view bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        require(static_cast<bool>(out), "the scratch file can be written");
        return path_;
    }

private:
    std::filesystem::path path_;
};

} // namespace velmora::fuzz
