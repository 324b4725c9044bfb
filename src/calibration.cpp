#include "calibration.h"

#include "file_io.h"
#include "ini_text.h"
#include "text/numbers.h"

#include <cmath>
#include <optional>

namespace velmora {

namespace {

constexpr const char *kSection = "calibration";
constexpr const char *kKey = "scale_factor";

} // namespace

double read_calibration_factor(const std::filesystem::path &file) {
    const std::optional<IniDocument> document = read_ini_file(file);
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
