/*
 * Builds the display list for a series preview from the first and last profile, a member count and
 * the current scroll view. build_series_preview raises the count to at least 2 and sets the scroll
 * height for every member. It then asks visible_series_members which slots meet the view and draws
 * only those: a slot rectangle, the blended outline fitted into the slot, and a label.
 * SeriesMemberCache::start_redraw must run once per redraw before any outline(t) call. Outlines
 * asked for in one redraw carry over to the next, and those not asked for are dropped then.
 */
#include "gui/canvas/series_preview.h"

#include "geometry/blending.h"
#include "gui/canvas/outline_bounds.h"
#include "text/numbers.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace velmora {

namespace {

constexpr double kInnerPadX = 12.0;
constexpr double kInnerPadY = 22.0;
constexpr double kLabelInset = 6.0;
// Keeps a flat outline, such as a straight line whose y span is zero, from dividing by zero in the
// scale.
constexpr double kMinSpan = 1e-9;
constexpr double kMinSize = 10.0;
constexpr double kPolylineWidth = 1.8;

bool same_points(const std::vector<Point> &a, const std::vector<Point> &b) {
    // The four-iterator std::equal returns false when the lengths differ. Points match only on
    // exactly equal doubles.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Point &p, const Point &q) { return p.x == q.x && p.y == q.y; });
}

bool same_profile(const AirfoilProfile &a, const AirfoilProfile &b) {
    return a.id == b.id && a.name == b.name && same_points(a.upper, b.upper) && same_points(a.lower, b.lower);
}

// A member index from a fractional slot position, clamped to [0, count - 1] before the
// conversion, so that a position far beyond a huge count cannot overflow.
long long clamp_to_member(double position, long long count) {
    const long long last = count - 1;
    // Written as a negation so that a NaN position also gives member 0.
    if (!(position > 0.0)) {
        return 0;
    }
    if (position >= static_cast<double>(last)) {
        return last;
    }
    return static_cast<long long>(position);
}

const char *member_color(long long k, long long count) {
    if (k == 0) {
        return kSeriesFirstColor;
    }
    return k == count - 1 ? kSeriesLastColor : kSeriesMiddleColor;
}

// For example, k = 0 gives "#1 " plus the first name, and k = count - 1 gives "#<count> " plus the
// last name. Every other member gets the same fixed text.
std::string member_label(long long k, long long count, const std::string &first_name,
                         const std::string &last_name) {
    std::string label = "#";
    label += std::to_string(k + 1);
    if (k == 0) {
        label += " " + first_name;
    } else if (k == count - 1) {
        label += " " + last_name;
    } else {
        label += " Profil przejsciowy";
    }
    return label;
}

// Fits the outline into the slot whose top is `top`, centred and upright.
PolylinePrimitive fit_outline_in_slot(const std::vector<Point> &outline, double top, double width,
                                      const char *color) {
    const OutlineBounds bounds = outline_bounds({&outline});
    const double span_x = std::max(bounds.max_x - bounds.min_x, kMinSpan);
    const double span_y = std::max(bounds.max_y - bounds.min_y, kMinSpan);
    const double avail_w = std::max(width - 2 * kSeriesSidePad - 2 * kInnerPadX, kMinSize);
    const double avail_h = std::max(kSeriesSlotHeight - 2 * kInnerPadY, kMinSize);
    // One scale for both axes keeps the outline's proportions, and the smaller dimension is
    // centred. For example, a width of 400 and spans 1 × 0.12: avail_w = 344 and avail_h = 51, so
    // the scale is 344. That gives offset_x = 28 and offset_y = 22 + (51 − 41.28) / 2 = 26.86.
    const double scale = std::min(avail_w / span_x, avail_h / span_y);
    const double offset_x = kSeriesSidePad + kInnerPadX + (avail_w - span_x * scale) / 2;
    const double offset_y = kInnerPadY + (avail_h - span_y * scale) / 2;
    const double bottom = top + kSeriesSlotHeight;

    PolylinePrimitive line;
    line.color = color;
    line.width = kPolylineWidth;
    line.points.reserve(outline.size());
    for (const Point &p : outline) {
        line.points.emplace_back(offset_x + (p.x - bounds.min_x) * scale,
                                 bottom - (offset_y + (p.y - bounds.min_y) * scale));
    }
    return line;
}

} // namespace

long long preview_member_count(std::string_view count_text) {
    const auto count = parse_integer(trim_ascii(count_text));
    // Text that does not parse gives 2, and so does "1" or "-3".
    return std::max(count.value_or(2), 2LL);
}

double series_scroll_height(long long count) {
    // For example, 10 members give 16 + 1030 = 1046.
    return 2 * kSeriesTopPad + kSeriesSlotPitch * static_cast<double>(count);
}

MemberRange visible_series_members(long long count, double view_top, double view_height) {
    // Slot k covers [8 + 103 k, 8 + 103 k + 95]; it is in view when it meets the band.
    const double band_bottom = view_top + std::max(view_height, 0.0);
    // first is the lowest k whose slot bottom reaches view_top, and last is the highest k whose
    // slot top is at or above band_bottom. For example, top 200 and height 300 give ceil(97/103) =
    // 1 and floor(492/103) = 4, so members 1 to 4 are drawn.
    const double first = std::ceil((view_top - kSeriesTopPad - kSeriesSlotHeight) / kSeriesSlotPitch);
    const double last = std::floor((band_bottom - kSeriesTopPad) / kSeriesSlotPitch);
    // Empty when the band is above or below every slot, or falls in a gap between two slots. For
    // example, top 104 with height 0 gives first 1 and last 0.
    if (count < 1 || last < 0.0 || first > static_cast<double>(count - 1) || first > last) {
        return {};
    }
    return {clamp_to_member(first, count), clamp_to_member(last, count)};
}

void SeriesMemberCache::start_redraw(const AirfoilProfile &first, const AirfoilProfile &last) {
    // On the first redraw, or when either profile changed, current_ is cleared before the move, so
    // previous_ ends up empty and every member is blended again.
    if (!has_profiles_ || !same_profile(first, first_) || !same_profile(last, last_)) {
        first_ = first;
        last_ = last;
        has_profiles_ = true;
        current_.clear();
    }
    // A moved-from map is in an unspecified state, hence the clear that follows.
    previous_ = std::move(current_);
    current_.clear();
}

const std::vector<Point> &SeriesMemberCache::outline(double t) {
    // A t already used in this redraw is returned as is. A t from the last redraw has its vector
    // moved out of previous_ into current_. Only a miss in both blends the outline and counts it
    // in blends_. The returned reference points into current_ and stays valid until the next
    // start_redraw.
    if (auto found = current_.find(t); found != current_.end()) {
        return found->second;
    }
    if (auto kept = previous_.find(t); kept != previous_.end()) {
        return current_.emplace(t, std::move(kept->second)).first->second;
    }
    const auto [upper, lower] = _interpolate_profiles(first_, last_, t);
    ++blends_;
    return current_.emplace(t, _build_outline(upper, lower)).first->second;
}

SeriesPreview build_series_preview(const AirfoilProfile &first, const AirfoilProfile &last, long long count,
                                   const SeriesPreviewView &view, SeriesMemberCache &cache) {
    // Keeps count − 1 at least 1 for the division that gives t.
    count = std::max(count, 2LL);
    const double width = std::max(view.width, kMinSize);
    SeriesPreview preview;
    preview.scroll_height = series_scroll_height(count);

    cache.start_redraw(first, last);
    const MemberRange members = visible_series_members(count, view.top, view.height);
    for (long long k = members.first; k <= members.last; ++k) {
        // Keys are exact doubles, so a new count reuses only factors it shares with the old one.
        // For example, going from 3 to 5 members keeps 0, 0.5 and 1.
        const double t = static_cast<double>(k) / static_cast<double>(count - 1);
        const double top = kSeriesTopPad + static_cast<double>(k) * kSeriesSlotPitch;
        const char *color = member_color(k, count);
        preview.list.push_back(RectanglePrimitive{kSeriesSidePad, top, width - kSeriesSidePad,
                                                  top + kSeriesSlotHeight, kSeriesSlotColor, 1.0});
        const std::vector<Point> &outline = cache.outline(t);
        // An empty outline gives no polyline, but the slot and its label are still drawn.
        if (!outline.empty()) {
            preview.list.push_back(fit_outline_in_slot(outline, top, width, color));
        }
        preview.list.push_back(TextPrimitive{kSeriesSidePad + kLabelInset, top + kLabelInset,
                                             member_label(k, count, first.name, last.name), color,
                                             TextAnchor::TopLeft});
    }
    return preview;
}

} // namespace velmora
