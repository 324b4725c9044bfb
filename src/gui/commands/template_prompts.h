#pragma once
// What the template commands ask before they make a document: the chord of one template, the
// count and chords of a series, and the two profiles of a blended series with their dialog.
// The commands of every output (PDF, DXF, SVG, sheets) ask the same way.

#include "gui/dialogs/two_profiles_series_dialog.h"
#include "models.h"
#include "template_jobs.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace velmora {

class UserInteraction;
class VelmoraApp;

// The decimal prompt "Cieciwa" / "Podaj cieciwe w mm:", minimum 0.01.
std::optional<double> ask_chord(UserInteraction &ui, QWidget *parent);

// The count, first chord and last chord prompts, in this order; the last chord is asked even
// for a count of 1.
std::optional<ChordSeriesOptions> ask_series(UserInteraction &ui, QWidget *parent);

// The count prompt; then for a count of 1 the chord prompt, for any other count the first and
// last chord prompts (one template or a series, as the command that makes either asks).
std::optional<ChordSeriesOptions> ask_chord_or_series(UserInteraction &ui, QWidget *parent);

// Runs the check; a TemplateLimitError becomes the error box "Blad" with its message and a
// false result. The prompts take any value above their minimum; what no template can be made
// at is refused here, before the save dialog and before anything is built.
bool within_limits(UserInteraction &ui, QWidget *parent, const std::function<void()> &check);

// The two profiles read afresh after the two-profile dialog, and what the user chose there.
struct ChosenSeries {
    AirfoilProfile first;
    AirfoilProfile last;
    TwoProfilesSeriesChoice choice;

    ChordSeriesOptions chords() const { return {choice.count, choice.first_chord, choice.last_chord}; }
    std::string file_name(const std::string &extension) const {
        return blended_series_file_name(first.name, last.name, choice.count, extension);
    }
};

// Two stored profiles at least, the dialog, the limits, and the chosen profiles read again from
// the store (one may have been deleted meanwhile). Nothing when the command ends here; every
// reason to end has been told to the user already.
std::optional<ChosenSeries> choose_two_profile_series(VelmoraApp &app);

} // namespace velmora
