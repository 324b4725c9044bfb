/*
 * Checks series counts and chords, builds series documents from them and proposes file names. Each
 * builder checks the typed chords first, so TemplateLimitError is thrown before any vector is
 * filled. It then multiplies every chord by the scale factor for drawing. The variants get the
 * calibrated chords, while the typed ones are kept as the display chords. Every file-name helper
 * passes its profile names through clean_file_name_part before adding the chord or count and the
 * extension.
 */
#include "template_jobs.h"

#include "geometry/blending.h"
#include "geometry/series.h"
#include "text/numbers.h"
#include "text/shortest_number.h"
#include "text/unicode_text.h"

#include <cmath>
#include <string_view>

namespace velmora {

namespace {

constexpr std::size_t kMaxFileNamePartBytes = 120;
// Used when cleaning leaves nothing: in "...", each dot is dropped because nothing has been kept
// yet, so the result is "profil".
constexpr const char *kEmptyFileNamePart = "profil";

// A typed chord as the user would recognise it: two decimals, or the shortest exact form for
// values whose fixed-point text would run to hundreds of digits.
std::string chord_text(double chord_mm) {
    // Values below 1e15 in magnitude have at most 15 integral digits with two decimals. Larger
    // values, infinity and NaN fall to the shortest form: 1e300 gives "1e+300" instead of 301
    // digits, and infinity gives "Infinity".
    if (std::isfinite(chord_mm) && std::fabs(chord_mm) < 1e15) {
        return format_fixed(chord_mm, 2);
    }
    return format_shortest_round_trip(chord_mm);
}

// Only ASCII bytes can match here; every byte of a multi-byte UTF-8 sequence is 0x80 or above and
// passes unchanged, so accented names survive.
bool is_forbidden_in_file_name(unsigned char c) {
    if (c < 0x20 || c == 0x7f) {
        return true;
    }
    return std::string_view("/\\<>:\"|?*").find(static_cast<char>(c)) != std::string_view::npos;
}

// Every variant copies the same upper and lower points; only the chord differs.
std::vector<TemplateVariant> variants_at_chords(const std::string &name, const std::vector<Point> &upper,
                                                const std::vector<Point> &lower,
                                                const std::vector<double> &chords_mm) {
    std::vector<TemplateVariant> variants;
    variants.reserve(chords_mm.size());
    for (const double chord_mm : chords_mm) {
        variants.push_back({name, upper, lower, chord_mm});
    }
    return variants;
}

// The check runs first, so a count of a billion throws before _build_chord_series is asked for any
// chords.
std::vector<double> checked_chord_series(const ChordSeriesOptions &options, long long minimum_count) {
    check_chord_series(options, minimum_count);
    return _build_chord_series(options.first_chord_mm, options.last_chord_mm, options.count);
}

} // namespace

// The minimum is tested first, so zero or a negative count reports the minimum rather than the
// maximum.
void check_series_count(long long count, long long minimum) {
    if (count < minimum) {
        throw TemplateLimitError("Liczba profili musi byc co najmniej " + std::to_string(minimum) + ".");
    }
    if (count > kMaxSeriesMembers) {
        throw TemplateLimitError("Seria moze miec najwyzej " + std::to_string(kMaxSeriesMembers) +
                                 " profili (podano " + std::to_string(count) + ").");
    }
}

// Negated comparisons catch NaN, for which every comparison is false, so NaN fails this first
// test. Positive infinity passes this test and fails the next, whose message shows it as
// "Infinity".
void check_chord_mm(double chord_mm) {
    if (!(chord_mm > 0.0)) {
        throw TemplateLimitError("Cieciwa musi byc wieksza od 0.");
    }
    if (!(chord_mm <= kMaxChordMm)) {
        throw TemplateLimitError("Cieciwa moze miec najwyzej " + format_fixed(kMaxChordMm, 0) +
                                 " mm (podano " + chord_text(chord_mm) + " mm).");
    }
}

void check_chord_series(const ChordSeriesOptions &options, long long minimum_count) {
    check_series_count(options.count, minimum_count);
    check_chord_mm(options.first_chord_mm);
    // A series of one never uses its last chord, so its value does not matter.
    if (options.count > 1) {
        check_chord_mm(options.last_chord_mm);
    }
}

// The list length is checked before any chord, so an empty list fails the minimum of 1.
void check_chord_list(const std::vector<double> &chords_mm) {
    check_series_count(static_cast<long long>(chords_mm.size()));
    for (const double chord_mm : chords_mm) {
        check_chord_mm(chord_mm);
    }
}

std::vector<double> build_chord_series(const ChordSeriesOptions &options) {
    return checked_chord_series(options, 1);
}

// Element k is chords_mm[k] * scale_factor, in input order: 200 mm at 1.02 gives 204 mm.
std::vector<double> calibrate_chords(const std::vector<double> &chords_mm, double scale_factor) {
    std::vector<double> corrected;
    corrected.reserve(chords_mm.size());
    for (const double chord_mm : chords_mm) {
        corrected.push_back(chord_mm * scale_factor);
    }
    return corrected;
}

SeriesDocument build_profile_series(const AirfoilProfile &profile, const ChordSeriesOptions &options,
                                    double scale_factor) {
    return build_profile_series_at(profile, checked_chord_series(options, 1), scale_factor);
}

SeriesDocument build_profile_series_at(const AirfoilProfile &profile, std::vector<double> chords_mm,
                                       double scale_factor) {
    // The check runs on the typed chords, before calibration.
    check_chord_list(chords_mm);
    // Braced initialisers evaluate left to right, so calibrate_chords reads chords_mm before the
    // third member moves it out. A label can thus show 200 mm while the rib is drawn at 204 mm.
    return {profile.name + " - series",
            variants_at_chords(profile.name, profile.upper, profile.lower,
                               calibrate_chords(chords_mm, scale_factor)),
            std::move(chords_mm)};
}

SeriesDocument build_blended_series(const AirfoilProfile &first, const AirfoilProfile &last,
                                    const ChordSeriesOptions &options, double scale_factor) {
    // A minimum of 2 keeps steps at least 1, so the division below is never by zero.
    std::vector<double> typed = checked_chord_series(options, 2);
    const std::vector<double> drawn = calibrate_chords(typed, scale_factor);
    const std::string member_name = first.name + " -> " + last.name;
    // With a count of 5, steps is 4: member 2 gets t = 0.5, the first member 0 and the last 1.
    const double steps = static_cast<double>(drawn.size() - 1);
    std::vector<TemplateVariant> members;
    members.reserve(drawn.size());
    for (std::size_t k = 0; k < drawn.size(); ++k) {
        auto [upper, lower] = _interpolate_profiles(first, last, static_cast<double>(k) / steps);
        members.push_back({member_name, std::move(upper), std::move(lower), drawn[k]});
    }
    return {member_name + " series", std::move(members), std::move(typed)};
}

std::string clean_file_name_part(std::string_view profile_name) {
    std::string cleaned;
    cleaned.reserve(profile_name.size());
    for (const char c : profile_name) {
        // A dot is dropped only while nothing is kept yet: "..a.b" gives "a.b", but "/.x" gives
        // "_.x" because the replaced slash ends the leading run.
        const bool leading_dot = c == '.' && cleaned.empty();
        if (leading_dot) {
            continue;
        }
        cleaned.push_back(is_forbidden_in_file_name(static_cast<unsigned char>(c)) ? '_' : c);
    }
    // Each replacement swaps one byte for one byte, so the cut measures the cleaned text.
    cleaned = std::string(cut_on_utf8_boundary(cleaned, kMaxFileNamePartBytes));
    return cleaned.empty() ? kEmptyFileNamePart : cleaned;
}

std::string single_template_file_name(const std::string &name, double chord_mm,
                                      const std::string &extension) {
    // For "NACA 2412", 150 and ".pdf" this gives "NACA 2412_150.0mm.pdf"; the space is kept.
    return clean_file_name_part(name) + "_" + format_fixed(chord_mm, 1) + "mm" + extension;
}

std::string profile_series_file_name(const std::string &name, long long count, const std::string &extension) {
    return clean_file_name_part(name) + "_series_" + std::to_string(count) + extension;
}

std::string blended_series_file_name(const std::string &first, const std::string &last, long long count,
                                     const std::string &extension) {
    // For "A", "B", 5 and ".dxf" this gives "A_to_B_5.dxf".
    return clean_file_name_part(first) + "_to_" + clean_file_name_part(last) + "_" + std::to_string(count) +
           extension;
}

std::string dat_file_name(const std::string &name) {
    return clean_file_name_part(name) + ".dat";
}

} // namespace velmora
