#pragma once
// Suggestions for a profile name that is not stored: the stored names that hold the one typed,
// and those that need the fewest single-letter edits to become it.

#include <cstddef>
#include <string>
#include <vector>

namespace velmora::cli {

// Up to `limit` of `names`, closest first: the names that hold the typed text, then the others,
// each by edit distance over Unicode letters, ignoring the case of ASCII letters; names equally
// close keep their order in `names`.
std::vector<std::string> closest_names(const std::string &wanted, const std::vector<std::string> &names,
                                       std::size_t limit = 5);

} // namespace velmora::cli
