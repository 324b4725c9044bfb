#pragma once
// Small libraries of profiles and display-list filters shared by the dialog tests.

#include "gui/canvas/display_list.h"
#include "models.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::test {

// A symmetric section of the given half thickness, peaking at 30 % of the chord, stored the
// usual way (upper from the trailing edge, lower from the leading edge).
inline AirfoilProfile section(std::int64_t id, const std::string &name, double half_thickness) {
    return {id, name, {{1, 0}, {0.3, half_thickness}, {0, 0}}, {{0, 0}, {0.3, -half_thickness}, {1, 0}}};
}

// "A", "B" and "C" with ids 1, 2 and 3, in the store's order by name.
inline std::vector<AirfoilProfile> abc_library() {
    return {section(1, "A", 0.05), section(2, "B", 0.1), section(3, "C", 0.15)};
}

// The primitives of one kind, in drawing order.
template <typename T> std::vector<T> primitives_of(const DisplayList &list) {
    std::vector<T> found;
    for (const auto &primitive : list) {
        if (const auto *p = std::get_if<T>(&primitive)) {
            found.push_back(*p);
        }
    }
    return found;
}

inline std::vector<std::string> texts_of(const DisplayList &list) {
    std::vector<std::string> found;
    for (const auto &text : primitives_of<TextPrimitive>(list)) {
        found.push_back(text.text);
    }
    return found;
}

} // namespace velmora::test
