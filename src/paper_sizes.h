#pragma once
// The paper sizes that the PDF writers offer, by name.

#include <optional>
#include <string_view>
#include <vector>

namespace velmora {

// A paper size, portrait: width x height in millimetres.
struct PaperSize {
    const char *name;
    double width_mm;
    double height_mm;
};

// A4 (the default), A3, Letter (8.5 x 11 in) and Legal (8.5 x 14 in).
const std::vector<PaperSize> &paper_sizes();
// The paper of that name (as in paper_sizes, letter case ignored), or nothing.
std::optional<PaperSize> find_paper_size(std::string_view name);

} // namespace velmora
