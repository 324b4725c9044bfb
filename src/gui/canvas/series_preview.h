#pragma once
// The preview of a two-profile series: one slot per member, stacked in a tall scrolled drawing.
// The count has no upper bound, so only the members whose slots meet the visible band are
// blended and drawn; the scroll region still covers every member. Blended outlines are kept
// between redraws while the two profiles stay the same, so scrolling and resizing re-blend
// only the members that come into view.

#include "gui/canvas/display_list.h"
#include "models.h"

#include <cstddef>
#include <map>
#include <string_view>
#include <vector>

namespace velmora {

// Slot geometry in pixels.
inline constexpr double kSeriesSlotHeight = 95.0;
inline constexpr double kSeriesTopPad = 8.0;
inline constexpr double kSeriesSidePad = 16.0;
inline constexpr double kSeriesSlotGap = 8.0;
inline constexpr double kSeriesSlotPitch = kSeriesSlotHeight + kSeriesSlotGap;

inline constexpr const char *kSeriesFirstColor = "#1f4c99";
inline constexpr const char *kSeriesMiddleColor = "#d97706";
inline constexpr const char *kSeriesLastColor = "#a33b3b";
inline constexpr const char *kSeriesSlotColor = "#e5e7eb";

// The number of members the preview shows for the count field's text: the whole number it
// reads as, but at least 2; 2 when it is not a whole number. Never an error.
long long preview_member_count(std::string_view count_text);

// The height of the scroll region for `count` members: 16 + 103 * count pixels.
double series_scroll_height(long long count);

// The members (inclusive, first > last when none) whose slots meet the band of the drawing
// from `view_top` to `view_top + view_height`.
struct MemberRange {
    long long first = 0;
    long long last = -1;
};
MemberRange visible_series_members(long long count, double view_top, double view_height);

// Blended outlines keyed by blend factor, for one pair of profiles. Each redraw keeps only the
// members it used, so the cache never holds more than about two screens of members.
class SeriesMemberCache {
public:
    // Starts a redraw; forgets everything when either profile differs from the last redraw's.
    void start_redraw(const AirfoilProfile &first, const AirfoilProfile &last);
    // The outline of the member blended at t, from the cache or blended now.
    const std::vector<Point> &outline(double t);
    // How many members were blended since the cache was made (the cache's misses).
    std::size_t blend_count() const { return blends_; }

private:
    AirfoilProfile first_;
    AirfoilProfile last_;
    bool has_profiles_ = false;
    std::map<double, std::vector<Point>> current_;
    std::map<double, std::vector<Point>> previous_;
    std::size_t blends_ = 0;
};

struct SeriesPreviewView {
    double width = 0.0;  // canvas width
    double top = 0.0;    // scroll offset: the drawing's y at the canvas's top edge
    double height = 0.0; // canvas height
};

struct SeriesPreview {
    DisplayList list;           // in drawing coordinates (the canvas shifts them by the view top)
    double scroll_height = 0.0; // the whole drawing's height
};

// Draws the members of the series from `first` to `last` that are in view.
SeriesPreview build_series_preview(const AirfoilProfile &first, const AirfoilProfile &last, long long count,
                                   const SeriesPreviewView &view, SeriesMemberCache &cache);

} // namespace velmora
