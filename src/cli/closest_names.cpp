#include "cli/closest_names.h"

#include "text/unicode_text.h"

#include <algorithm>
#include <numeric>
#include <tuple>

namespace velmora::cli {

namespace {

// Names are compared by their first letters only, so that a pasted page of text cannot make the
// comparison with a large library take minutes.
constexpr std::size_t kComparedLetters = 256;

std::u32string folded(const std::string &text) {
    std::u32string letters = decode_utf8_to_code_points(text);
    if (letters.size() > kComparedLetters) {
        letters.resize(kComparedLetters);
    }
    for (char32_t &c : letters) {
        if (c >= U'A' && c <= U'Z') {
            c = c - U'A' + U'a';
        }
    }
    return letters;
}

// Levenshtein distance with one row of the table.
std::size_t edit_distance(const std::u32string &a, const std::u32string &b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitution = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substitution});
        }
    }
    return row[b.size()];
}

} // namespace

std::vector<std::string> closest_names(const std::string &wanted, const std::vector<std::string> &names,
                                       std::size_t limit) {
    const std::u32string target = folded(wanted);
    // (holds the typed text or not, distance, index in names): "naca" finds the NACA sections
    // before "E387", which is fewer edits away.
    std::vector<std::tuple<bool, std::size_t, std::size_t>> ranked;
    ranked.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::u32string candidate = folded(names[i]);
        const bool holds_target = candidate.find(target) != std::u32string::npos;
        ranked.emplace_back(!holds_target, edit_distance(target, candidate), i);
    }
    const std::size_t kept = std::min(limit, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(kept), ranked.end());
    std::vector<std::string> closest;
    for (std::size_t i = 0; i < kept; ++i) {
        closest.push_back(names[std::get<2>(ranked[i])]);
    }
    return closest;
}

} // namespace velmora::cli
