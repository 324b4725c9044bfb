#pragma once
// What every front end of the template writers shares, so that the window's commands and the
// command line make the same documents from the same values: the limits of what a template can
// be made at, the file names proposed from profile names, and the series documents (one
// profile at a list of chords, or two profiles blended step by step) ready for a writer.
//
// Every check runs before anything is allocated for the series, so a count of a billion is
// refused at once instead of exhausting memory.

#include "models.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The most members a series may have, and the longest chord, both allowed.
inline constexpr long long kMaxSeriesMembers = 10'000;
inline constexpr double kMaxChordMm = 10'000.0;

// A count or a chord that no template can be made at. what() is the ready Polish message.
class TemplateLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Refuses a count below `minimum` or above kMaxSeriesMembers.
void check_series_count(long long count, long long minimum = 1);

// Refuses a chord that is not a number above 0 and at most kMaxChordMm (infinity included).
void check_chord_mm(double chord_mm);

// The chords of a series as the user gives them: `count` chords changing linearly from the
// first to the last (the first alone for a count of 1).
struct ChordSeriesOptions {
    long long count = 1;
    double first_chord_mm = 0.0;
    double last_chord_mm = 0.0;
};

// Checks the count (at least `minimum_count`) and both chords; every chord between them lies
// within the limits too.
void check_chord_series(const ChordSeriesOptions &options, long long minimum_count = 1);

// Refuses a list of chords that no series can be made at: none, more than kMaxSeriesMembers,
// or any chord beyond check_chord_mm.
void check_chord_list(const std::vector<double> &chords_mm);

// The checked chords, first + i * (last - first) / (count - 1).
std::vector<double> build_chord_series(const ChordSeriesOptions &options);

// Each length multiplied by the print calibration factor, in order.
std::vector<double> calibrate_chords(const std::vector<double> &chords_mm, double scale_factor);

// A series ready for a writer: the document's title, the variants at the chords to draw, and
// the chords the user typed (what a PDF slot's label shows and its ruler is scaled against).
struct SeriesDocument {
    std::string title;
    std::vector<TemplateVariant> variants;
    std::vector<double> display_chords_mm;
};

// The profile at every chord of the series, each variant named after the profile; the title
// is "{name} - series". Each variant is drawn at its typed chord times `scale_factor` (the
// print calibration for PDF, 1 for DXF). Throws TemplateLimitError before any work.
SeriesDocument build_profile_series(const AirfoilProfile &profile, const ChordSeriesOptions &options,
                                    double scale_factor = 1.0);

// The same at a list of chords, in list order, checked with check_chord_list.
SeriesDocument build_profile_series_at(const AirfoilProfile &profile, std::vector<double> chords_mm,
                                       double scale_factor = 1.0);

// Member k blended between the two profiles at k / (count - 1), every member named
// "{first} -> {last}", the title "{first} -> {last} series"; the count must be at least 2.
// Chords as for build_profile_series.
SeriesDocument build_blended_series(const AirfoilProfile &first, const AirfoilProfile &last,
                                    const ChordSeriesOptions &options, double scale_factor = 1.0);

// A profile name made fit to stand in a proposed file name: the characters that no file system
// takes or that steer a path (/ \ < > : " | ? * and the control characters U+0000-U+001F,
// U+007F) become "_", leading dots are dropped (no hidden file, no "..") and the result is cut
// to 120 bytes without splitting a UTF-8 sequence. A name that leaves nothing becomes "profil".
std::string clean_file_name_part(std::string_view profile_name);

// The proposed file names, each with its profile names cleaned. `extension` includes the dot.
std::string single_template_file_name(const std::string &name, double chord_mm, const std::string &extension);
std::string profile_series_file_name(const std::string &name, long long count, const std::string &extension);
std::string blended_series_file_name(const std::string &first, const std::string &last, long long count,
                                     const std::string &extension);
std::string dat_file_name(const std::string &name);

} // namespace velmora
