#pragma once
// The main window's preview of one profile as a display list: the outline scaled to fit the
// canvas with a 30-pixel margin, both axes at one scale, centred, positive y upwards, and the
// profile's name in the top-left corner.

#include "gui/canvas/display_list.h"
#include "models.h"

namespace velmora {

inline constexpr double kPreviewMargin = 30.0;
inline constexpr int kPreviewMinimumSize = 20; // a smaller canvas stays empty
inline constexpr const char *kPreviewOutlineColor = "#0f172a";
inline constexpr const char *kPreviewNameColor = "#475569";

// Empty when the outline has fewer than 2 points or the canvas is narrower or lower than
// kPreviewMinimumSize pixels.
DisplayList build_main_preview(const AirfoilProfile &profile, int width, int height);

} // namespace velmora
