#pragma once
// The extent of outlines, for the previews that fit them into a box.

#include "models.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace velmora {

struct OutlineBounds {
    double min_x = 0.0, max_x = 0.0, min_y = 0.0, max_y = 0.0;
};

// The smallest and largest x and y over every point of the outlines; they hold at least one
// point together.
inline OutlineBounds outline_bounds(std::initializer_list<const std::vector<Point> *> outlines) {
    bool first = true;
    OutlineBounds bounds;
    for (const auto *outline : outlines) {
        for (const Point &p : *outline) {
            if (first) {
                bounds = {p.x, p.x, p.y, p.y};
                first = false;
            }
            bounds.min_x = std::min(bounds.min_x, p.x);
            bounds.max_x = std::max(bounds.max_x, p.x);
            bounds.min_y = std::min(bounds.min_y, p.y);
            bounds.max_y = std::max(bounds.max_y, p.y);
        }
    }
    return bounds;
}

} // namespace velmora
