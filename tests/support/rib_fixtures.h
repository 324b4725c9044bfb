#pragma once
// The rib features the tests share: the tapered D-box panel that builders make most.

#include "geometry/rib.h"

namespace velmora::test {

// 1.5 mm sheeting top and bottom to 30 %, two 6 x 6 spars at 25 %, 5 mm leading-edge and 15 mm
// trailing-edge stock.
inline RibFeatures d_box() {
    RibFeatures features;
    features.top_sheeting = {1.5, 0.0, 30.0};
    features.bottom_sheeting = {1.5, 0.0, 30.0};
    features.spars = {{25.0, true, 6.0, 6.0, RibFace::Top}, {25.0, true, 6.0, 6.0, RibFace::Bottom}};
    features.le_stock_mm = 5.0;
    features.te_stock_mm = 15.0;
    return features;
}

} // namespace velmora::test
