/*
 * Keeps a fixed list of portrait paper sizes in millimetres, built once on the first call, and
 * looks a size up by name with letter case ignored.
 */
#include "paper_sizes.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace velmora {

namespace {

std::string lower_case(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

const std::vector<PaperSize> &paper_sizes() {
    static const std::vector<PaperSize> sizes = {
        {"A4", 210.0, 297.0}, {"A3", 297.0, 420.0}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}};
    return sizes;
}

std::optional<PaperSize> find_paper_size(std::string_view name) {
    for (const PaperSize &paper : paper_sizes()) {
        // Both names are lowered on every comparison, so "a4" matches "A4" and "LETTER" matches
        // "Letter".
        if (lower_case(paper.name) == lower_case(name)) {
            return paper;
        }
    }
    return std::nullopt;
}

} // namespace velmora
