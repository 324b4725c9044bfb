#pragma once
// Rib features as text: the settings file that keeps them between runs, the short forms in
// which the file and the command line write them (1.5:0-30 for sheeting, 25%:6x6:top for a
// spar), and the summaries that labels and messages show.
//
// The file, beside the calibration file:
//
//   [rib]
//   sheeting_top = 1.5:0-30
//   sheeting_bottom = 1.5:0-30
//   le_stock = 5
//   te_stock = 15
//   spar_1 = 25%:6x6:top
//   spar_2 = 25%:6x6:bottom
//
// Every key is optional; a feature that is not written is not chosen.

#include "geometry/rib.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace velmora {

inline constexpr const char *kRibSettingsFileName = "rib_settings.ini";

// A feature text that does not read. what() is the ready Polish message, with the text and an
// example of the expected form.
class RibFeatureTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "MM" or "MM:A-B": the thickness in mm, over the chord from A % to B % (default 0-100).
// Numbers may use a decimal comma. Sizes are read as written; validate_rib_features judges them.
RibSheeting parse_sheeting_text(std::string_view text);
std::string sheeting_text(const RibSheeting &sheeting);

// "POS:WxD:top" or "POS:WxD:bottom": the centre line in mm from the leading edge ("40",
// "40mm") or in % of the chord ("25%"), the notch's width and depth in mm.
RibSpar parse_spar_text(std::string_view text);
std::string spar_text(const RibSpar &spar);

// A stock size in mm ("5", "5mm"); `feature` names it in the message ("listwa natarcia").
double parse_stock_text(std::string_view text, const std::string &feature);

// The features kept in the file; none when the file is missing or unreadable, or holds a value
// that does not read or cannot be cut (a partial set of features would give a wrong rib).
RibFeatures read_rib_settings(const std::filesystem::path &file);

// The whole file for the features, each line ended by the native line ending.
std::string rib_settings_file_text(const RibFeatures &features);

// Replaces the file in one step. Throws FileIoError.
void write_rib_settings(const std::filesystem::path &file, const RibFeatures &features);

// A short summary for a template's label: "poszycie 1.5/1.5 mm 0-30 %, 2 dzwigary, listwy 5/15
// mm". Empty without features.
std::string rib_features_summary(const RibFeatures &features);

// Every feature in words, for messages: "Zebro: poszycie gorne 1.5 mm (0-30 %), ...". Empty
// without features.
std::string rib_features_description(const RibFeatures &features);

} // namespace velmora
