// The calibration file reader on arbitrary bytes: it never fails and always gives a finite
// factor greater than zero.

#include "calibration.h"
#include "fuzz_support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static fuzz::ScratchFile file("velmora_calibration");
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const double factor = read_calibration_factor(file.write(bytes));
    fuzz::require(std::isfinite(factor) && factor > 0.0, "the factor is finite and greater than zero");
    return 0;
}
