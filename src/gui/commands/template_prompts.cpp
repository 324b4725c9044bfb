/*
 * Asks the user for chords, counts and a two-profile choice through UserInteraction. Each function
 * returns nothing as soon as a prompt is cancelled, so the calling command simply ends. ask_series
 * and ask_chord_or_series share the count prompt and the pair of first and last chord prompts.
 * within_limits turns a TemplateLimitError raised by a check into an error box.
 * choose_two_profile_series checks how many profiles are stored, runs the dialog, checks the
 * chosen chords against the limits and reads both profiles again.
 */
#include "gui/commands/template_prompts.h"

#include "gui/user_interaction.h"
#include "gui/velmora_app.h"

#include <QMainWindow>

namespace velmora {

std::optional<double> ask_chord(UserInteraction &ui, QWidget *parent) {
    return ui.ask_decimal(parent, "Cieciwa", "Podaj cieciwe w mm:", 0.01);
}

namespace {

std::optional<long long> ask_count(UserInteraction &ui, QWidget *parent) {
    // The 1 is the prompt's minimum, so the series checks never see a count below one from this
    // prompt.
    return ui.ask_integer(parent, "Liczba profili", "Podaj liczbe profili do wygenerowania:", 1);
}

// Asked only after the count is known. A cancel at either chord drops the count as well. The last
// chord may be smaller than the first, since no order is enforced here.
std::optional<ChordSeriesOptions> ask_first_and_last(UserInteraction &ui, QWidget *parent, long long count) {
    const auto first =
        ui.ask_decimal(parent, "Pierwsza cieciwa", "Podaj cieciwe pierwszego profilu w mm:", 0.01);
    if (!first) {
        return std::nullopt;
    }
    const auto last =
        ui.ask_decimal(parent, "Ostatnia cieciwa", "Podaj cieciwe ostatniego profilu w mm:", 0.01);
    if (!last) {
        return std::nullopt;
    }
    return ChordSeriesOptions{count, *first, *last};
}

} // namespace

std::optional<ChordSeriesOptions> ask_series(UserInteraction &ui, QWidget *parent) {
    const auto count = ask_count(ui, parent);
    if (!count) {
        return std::nullopt;
    }
    return ask_first_and_last(ui, parent, *count);
}

std::optional<ChordSeriesOptions> ask_chord_or_series(UserInteraction &ui, QWidget *parent) {
    const auto count = ask_count(ui, parent);
    if (!count) {
        return std::nullopt;
    }
    // A count of 1 gets the single chord prompt and repeats that chord as first and last, e.g. 120
    // mm gives {1, 120, 120}. Any other count gets the pair of chord prompts.
    if (*count != 1) {
        return ask_first_and_last(ui, parent, *count);
    }
    const auto chord = ask_chord(ui, parent);
    if (!chord) {
        return std::nullopt;
    }
    return ChordSeriesOptions{1, *chord, *chord};
}

bool within_limits(UserInteraction &ui, QWidget *parent, const std::function<void()> &check) {
    try {
        check();
        return true;
    } catch (const TemplateLimitError &refusal) {
        ui.error(parent, "Blad", refusal.what());
        return false;
    }
}

std::optional<ChosenSeries> choose_two_profile_series(VelmoraApp &app) {
    std::vector<AirfoilProfile> profiles = app.db->list_profiles();
    // With fewer than two stored profiles the dialog is never shown.
    if (profiles.size() < 2) {
        app.ui.warning(app.root, "Za malo profili",
                       "Do tej operacji potrzebne sa co najmniej 2 profile w bazie.");
        return std::nullopt;
    }
    const auto selected = app._get_selected_profile();
    // The profile list is moved into the dialog, so only the ids chosen there are used afterwards.
    TwoProfilesSeriesDialog dialog(app.root, app.ui, std::move(profiles),
                                   selected ? selected->id : std::nullopt);
    app.ui.run_modal(dialog);
    if (!dialog.result) {
        return std::nullopt;
    }
    const TwoProfilesSeriesChoice &choice = *dialog.result;
    if (!within_limits(app.ui, app.root, [&] {
            check_chord_series({choice.count, choice.first_chord, choice.last_chord}, 2);
        })) {
        return std::nullopt;
    }
    // Both ids are looked up even when the first lookup fails. Either one missing ends the command
    // with a single error box.
    auto first = app.db->get_profile_by_id(choice.first_id);
    auto last = app.db->get_profile_by_id(choice.last_id);
    if (!first || !last) {
        app.ui.error(app.root, "Blad", "Nie udalo sie pobrac wybranych profili z bazy.");
        return std::nullopt;
    }
    return ChosenSeries{std::move(*first), std::move(*last), choice};
}

} // namespace velmora
