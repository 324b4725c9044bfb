#pragma once
// The rib settings dialog's preview as a display list: the profile's outline at the chord typed
// in the dialog as a thin grey line, the rib cut from it as the solid line, and each spar's
// centre line, all at one scale fitted to the canvas, positive y upwards.

#include "geometry/rib.h"
#include "gui/canvas/display_list.h"
#include "models.h"

#include <string>

namespace velmora {

inline constexpr const char *kRibPreviewNoProfileText = "Wybierz profil w oknie glownym, aby zobaczyc zebro.";
inline constexpr const char *kRibPreviewOutlineColor = "#94a3b8";
inline constexpr const char *kRibPreviewRibColor = "#0f172a";
inline constexpr const char *kRibPreviewSparColor = "#2563eb";

struct RibPreview {
    DisplayList list;
    std::string problem; // why the rib cannot be cut from this profile at this chord, if it cannot
};

// `profile` may be null (nothing selected): the list then only asks for a profile. `chord_mm`
// must be a number above 0. Without features only the outline is drawn.
RibPreview build_rib_preview(const AirfoilProfile *profile, double chord_mm, const RibFeatures &features,
                             int width, int height);

} // namespace velmora
