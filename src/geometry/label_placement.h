#pragma once
// Labels that sit inside a part's outline: a laser engraves the rib's number on the rib itself
// and a paper template keeps its label when it is cut out, and neither takes room on the sheet.
//
// A label is placed upright, centred on a vertical line through the part, with the largest
// letter size that keeps its whole text box (plus a clearance) inside the outline. Text widths
// are estimated from the standard Helvetica widths, scaled by a safety factor for readers that
// substitute another sans-serif font.

#include "models.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

struct LabelStyle {
    double largest_em_mm = 4.0;  // the font size tried first
    double smallest_em_mm = 1.5; // no label is set smaller than this
    double clearance_mm = 0.5;   // kept free between the text box and the outline
    double width_factor = 1.0;   // 1.0 for Helvetica itself; more where the font is not known
    double ascent_em = 0.75;     // the text box above the baseline, in em
    double descent_em = 0.25;    // and below it
};

struct LabelPlacement {
    std::string text;
    Point baseline_centre; // the middle of the text's baseline
    double em_mm = 0.0;    // font size
    bool inside = false;   // false: no text fitted, this is the last text at the smallest size
};

// The advance width of the text in em, from Helvetica's standard widths (characters outside
// ASCII count as 0.6 em).
double helvetica_width_em(std::string_view utf8_text);

// Tries the texts in order (longest first, say) and gives the first one that fits inside the
// closed outline at the smallest size or more, at the largest size it fits. When none fits, the
// last text at the smallest size, centred where the outline is thickest, with `inside` false.
LabelPlacement place_label_inside(const std::vector<Point> &outline, const std::vector<std::string> &texts,
                                  const LabelStyle &style);

} // namespace velmora
