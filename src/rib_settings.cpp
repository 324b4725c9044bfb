/*
 * Reads and writes a rib's features (sheeting on each face, spars, and leading and trailing edge
 * stock) as the INI section "rib", and builds Polish texts that describe them. Each feature has a
 * short text form. The parse_*_text functions turn it into a value or throw RibFeatureTextError
 * with a message for the user. sheeting_text and spar_text write it back with the shortest exact
 * numbers. features_from reads a whole section, and any unknown key, unreadable text or failed
 * validate_rib_features makes read_rib_settings fall back to default RibFeatures. Writing leaves
 * out features that are exactly 0 and numbers spars from 1 in vector order.
 */
#include "rib_settings.h"

#include "file_io.h"
#include "ini_text.h"
#include "text/numbers.h"
#include "text/shortest_number.h"

#include <algorithm>
#include <map>
#include <optional>

namespace velmora {

namespace {

constexpr const char *kSection = "rib";
constexpr const char *kSparKeyPrefix = "spar_";

// --- Reading the short forms ----------------------------------------------------------------

std::optional<double> read_number(std::string_view text) {
    return parse_typed_decimal(text);
}

// A size with an optional unit: "5", "5mm", "5 mm".
std::optional<double> read_millimetres(std::string_view text) {
    // Only the exact suffixes "mm" and "MM" are removed. A mixed case such as "Mm" stays and goes
    // on to read_number.
    text = trim_ascii(text);
    if (text.size() >= 2 && (text.substr(text.size() - 2) == "mm" || text.substr(text.size() - 2) == "MM")) {
        text.remove_suffix(2);
    }
    return read_number(text);
}

// Always returns at least one part: "" gives one empty part, and "a::b" gives "a", "" and "b".
// This is why the parse functions can read parts[0] without a check.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// --- Writing numbers ------------------------------------------------------------------------

// The shortest text that reads back as the same number, without a bare ".0": 1.5, 6, 0.25.
std::string exact_text(double value) {
    // Drops a final ".0", so "6.0" becomes "6". The length test keeps any text of two characters
    // or fewer unchanged.
    std::string text = format_shortest_round_trip(value);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

bool covers_whole_chord(const RibSheeting &sheeting) {
    // The test uses exact equality, so a range that is 0.0001 off the whole chord is still written
    // and shown.
    return sheeting.from_percent == 0.0 && sheeting.to_percent == 100.0;
}

// For display only. The file gets the exact numbers from sheeting_text instead.
std::string range_text(const RibSheeting &sheeting) {
    return format_trimmed(sheeting.from_percent, 3) + "-" + format_trimmed(sheeting.to_percent, 3) + " %";
}

std::string position_text(const RibSpar &spar) {
    return format_trimmed(spar.position, 3) + (spar.position_in_percent ? " %" : " mm");
}

// 1 dzwigar, 2-4 dzwigary, 5 dzwigarow, 22 dzwigary, 12 dzwigarow.
std::string spar_count_text(std::size_t count) {
    // last_two excludes 12 to 14: 22 gives "dzwigary", but 12 and 112 give "dzwigarow". 0 and 21
    // have last digit 0 and 1, so they also take "dzwigarow".
    const std::size_t last = count % 10;
    const std::size_t last_two = count % 100;
    const char *noun = count == 1                                                        ? "dzwigar"
                       : (last >= 2 && last <= 4 && !(last_two >= 12 && last_two <= 14)) ? "dzwigary"
                                                                                         : "dzwigarow";
    return std::to_string(count) + " " + noun;
}

// Joins with ", " between parts; an empty list gives "".
std::string join(const std::vector<std::string> &parts) {
    std::string joined;
    for (const std::string &part : parts) {
        joined += (joined.empty() ? "" : ", ") + part;
    }
    return joined;
}

// A face counts as present only when its thickness is above 0. When both faces compare equal, one
// entry "poszycie T/T mm" with their shared range replaces the two per-face entries.
std::string sheeting_summary(const RibFeatures &features) {
    const RibSheeting &top = features.top_sheeting;
    const RibSheeting &bottom = features.bottom_sheeting;
    const bool has_top = top.thickness_mm > 0.0;
    const bool has_bottom = bottom.thickness_mm > 0.0;
    if (!has_top && !has_bottom) {
        return {};
    }
    const auto one_face = [](const RibSheeting &sheeting) {
        return format_trimmed(sheeting.thickness_mm, 3) + " mm" +
               (covers_whole_chord(sheeting) ? "" : " " + range_text(sheeting));
    };
    if (has_top && has_bottom && top == bottom) {
        return "poszycie " + format_trimmed(top.thickness_mm, 3) + "/" +
               format_trimmed(bottom.thickness_mm, 3) + " mm" +
               (covers_whole_chord(top) ? "" : " " + range_text(top));
    }
    std::vector<std::string> faces;
    if (has_top) {
        faces.push_back("gora " + one_face(top));
    }
    if (has_bottom) {
        faces.push_back("dol " + one_face(bottom));
    }
    return "poszycie " + join(faces);
}

// Negative or zero stock counts as absent. With both present, one "listwy LE/TE mm" entry replaces
// the two named ones.
std::string stock_summary(const RibFeatures &features) {
    const bool le = features.le_stock_mm > 0.0;
    const bool te = features.te_stock_mm > 0.0;
    if (le && te) {
        return "listwy " + format_trimmed(features.le_stock_mm, 3) + "/" +
               format_trimmed(features.te_stock_mm, 3) + " mm";
    }
    if (le) {
        return "listwa natarcia " + format_trimmed(features.le_stock_mm, 3) + " mm";
    }
    if (te) {
        return "listwa splywu " + format_trimmed(features.te_stock_mm, 3) + " mm";
    }
    return {};
}

// A missing section is not an error and gives default features. nullopt is returned for the first
// unknown key, a spar key whose suffix is not an integer, or any parse or validation error.
// read_rib_settings then discards the whole section, not just the bad line.
std::optional<RibFeatures> features_from(const IniDocument &document) {
    RibFeatures features;
    const auto section = document.find(kSection);
    if (section == document.end()) {
        return features;
    }
    // Spars are ordered by their number, not by file or string order, so spar_3 comes before
    // spar_10. Gaps in the numbering vanish.
    std::map<long long, RibSpar> spars_by_number;
    try {
        for (const auto &[key, value] : section->second) {
            if (key == "sheeting_top") {
                features.top_sheeting = parse_sheeting_text(value);
            } else if (key == "sheeting_bottom") {
                features.bottom_sheeting = parse_sheeting_text(value);
            } else if (key == "le_stock") {
                features.le_stock_mm = parse_stock_text(value, "listwa natarcia");
            } else if (key == "te_stock") {
                features.te_stock_mm = parse_stock_text(value, "listwa splywu");
            } else if (key.rfind(kSparKeyPrefix, 0) == 0) {
                const auto number =
                    parse_integer(std::string_view(key).substr(std::string_view(kSparKeyPrefix).size()));
                if (!number) {
                    return std::nullopt;
                }
                spars_by_number[*number] = parse_spar_text(value);
            } else {
                return std::nullopt;
            }
        }
        for (const auto &[number, spar] : spars_by_number) {
            features.spars.push_back(spar);
        }
        // Validation runs only after every key is read, so it sees the complete set of spars and
        // both faces together.
        validate_rib_features(features);
    } catch (const RibFeatureTextError &) {
        return std::nullopt;
    } catch (const RibGeometryError &) {
        return std::nullopt;
    }
    return features;
}

} // namespace

// "1.5" sets only the thickness and leaves the range as RibSheeting has it by default. "1.5:0-30"
// and "1.5:0%-30%" both give a range from 0 to 30. A second colon, or a thickness or range that
// cannot be read, throws refuse().
RibSheeting parse_sheeting_text(std::string_view text) {
    const auto refuse = [&] {
        return RibFeatureTextError(
            "Bledne poszycie " + quoted(text) +
            ": podaj grubosc w mm i opcjonalnie zakres cieciwy w %, np. 1.5 albo 1.5:0-30.");
    };
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() > 2) {
        throw refuse();
    }
    RibSheeting sheeting;
    const auto thickness = read_millimetres(parts[0]);
    if (!thickness) {
        throw refuse();
    }
    sheeting.thickness_mm = *thickness;
    if (parts.size() == 2) {
        // The range's dash is the first one after a digit, so "-5-30" still reads (and is
        // refused later as a range below 0 %).
        const std::string_view range = trim_ascii(parts[1]);
        // An empty range, as in "1.5:", has no dash at index 1 or later and is refused.
        const std::size_t dash = range.find('-', 1);
        if (dash == std::string_view::npos) {
            throw refuse();
        }
        const auto strip_percent = [](std::string_view value) {
            value = trim_ascii(value);
            if (!value.empty() && value.back() == '%') {
                value.remove_suffix(1);
            }
            return value;
        };
        const auto from = read_number(strip_percent(range.substr(0, dash)));
        const auto to = read_number(strip_percent(range.substr(dash + 1)));
        if (!from || !to) {
            throw refuse();
        }
        sheeting.from_percent = *from;
        sheeting.to_percent = *to;
    }
    return sheeting;
}

// The inverse of parse_sheeting_text. A range with from -5 is written as "…:-5-30", which
// parse_sheeting_text reads back, since its dash search starts after the first character.
std::string sheeting_text(const RibSheeting &sheeting) {
    std::string text = exact_text(sheeting.thickness_mm);
    if (!covers_whole_chord(sheeting)) {
        text += ":" + exact_text(sheeting.from_percent) + "-" + exact_text(sheeting.to_percent);
    }
    return text;
}

// Needs exactly three colon-separated parts: a position, a size and a face. A trailing "%" makes
// the position a percentage read without a unit; otherwise it is millimetres with an optional
// "mm". The size is split at its first "x" or "X". The face must be "top" or "bottom" in exact
// lower case, so "Top" is refused. "25%:6x6:top" gives position 25 in percent, width and depth 6,
// on the top face.
RibSpar parse_spar_text(std::string_view text) {
    const auto refuse = [&] {
        return RibFeatureTextError("Bledny dzwigar " + quoted(text) +
                                   ": podaj POLOZENIE:SZEROKOSCxGLEBOKOSC:top|bottom, polozenie w mm od "
                                   "krawedzi natarcia albo w %, np. 25%:6x6:top albo 40:6x3:bottom.");
    };
    const std::vector<std::string_view> parts = split(text, ':');
    if (parts.size() != 3) {
        throw refuse();
    }
    RibSpar spar;
    std::string_view position = trim_ascii(parts[0]);
    if (!position.empty() && position.back() == '%') {
        spar.position_in_percent = true;
        position.remove_suffix(1);
    }
    const auto position_value = spar.position_in_percent ? read_number(position) : read_millimetres(position);
    std::string_view size = trim_ascii(parts[1]);
    const std::size_t times = size.find_first_of("xX");
    if (!position_value || times == std::string_view::npos) {
        throw refuse();
    }
    const auto width = read_millimetres(size.substr(0, times));
    const auto depth = read_millimetres(size.substr(times + 1));
    const std::string_view face = trim_ascii(parts[2]);
    if (!width || !depth || (face != "top" && face != "bottom")) {
        throw refuse();
    }
    spar.position = *position_value;
    spar.width_mm = *width;
    spar.depth_mm = *depth;
    spar.face = face == "top" ? RibFace::Top : RibFace::Bottom;
    return spar;
}

// The inverse of parse_spar_text. A millimetre position is written without a unit, as in
// "40:6x3:bottom".
std::string spar_text(const RibSpar &spar) {
    return exact_text(spar.position) + (spar.position_in_percent ? "%" : "") + ":" +
           exact_text(spar.width_mm) + "x" + exact_text(spar.depth_mm) + ":" +
           (spar.face == RibFace::Top ? "top" : "bottom");
}

// The feature name is placed into the message after "Bledna", so callers pass phrases such as
// "listwa natarcia".
double parse_stock_text(std::string_view text, const std::string &feature) {
    const auto value = read_millimetres(text);
    if (!value) {
        throw RibFeatureTextError("Bledna " + feature + " " + quoted(text) + ": podaj wymiar w mm, np. 5.");
    }
    return *value;
}

// A missing or unreadable file, or any bad entry, gives default RibFeatures without reporting
// anything.
RibFeatures read_rib_settings(const std::filesystem::path &file) {
    const std::optional<IniDocument> document = read_ini_file(file);
    if (!document) {
        return {};
    }
    return features_from(*document).value_or(RibFeatures{});
}

// A feature that is exactly 0 is left out, while a non-zero one is written even if it is below 0.
// Spars are renumbered from 1 in vector order, so gaps from the read file disappear after a write.
std::string rib_settings_file_text(const RibFeatures &features) {
    std::vector<std::string> lines = {std::string("[") + kSection + "]"};
    if (features.top_sheeting.thickness_mm != 0.0) {
        lines.push_back("sheeting_top = " + sheeting_text(features.top_sheeting));
    }
    if (features.bottom_sheeting.thickness_mm != 0.0) {
        lines.push_back("sheeting_bottom = " + sheeting_text(features.bottom_sheeting));
    }
    if (features.le_stock_mm != 0.0) {
        lines.push_back("le_stock = " + exact_text(features.le_stock_mm));
    }
    if (features.te_stock_mm != 0.0) {
        lines.push_back("te_stock = " + exact_text(features.te_stock_mm));
    }
    for (std::size_t i = 0; i < features.spars.size(); ++i) {
        lines.push_back(kSparKeyPrefix + std::to_string(i + 1) + " = " + spar_text(features.spars[i]));
    }
    // The empty last element makes the joined text end after a separator following the last entry.
    lines.emplace_back();
    return join_lines_native(lines);
}

void write_rib_settings(const std::filesystem::path &file, const RibFeatures &features) {
    write_file_atomically(file, rib_settings_file_text(features));
}

// Order is sheeting, then spar count, then stock, each only when present; no features gives "".
std::string rib_features_summary(const RibFeatures &features) {
    std::vector<std::string> parts;
    if (std::string sheeting = sheeting_summary(features); !sheeting.empty()) {
        parts.push_back(std::move(sheeting));
    }
    if (!features.spars.empty()) {
        parts.push_back(spar_count_text(features.spars.size()));
    }
    if (std::string stock = stock_summary(features); !stock.empty()) {
        parts.push_back(std::move(stock));
    }
    return join(parts);
}

// Unlike the summary, this lists each face and each spar in full, spars in their stored order with
// face, size and position with its unit.
std::string rib_features_description(const RibFeatures &features) {
    if (!has_rib_features(features)) {
        return {};
    }
    std::vector<std::string> parts;
    for (const auto &[sheeting, name] : {std::pair{&features.top_sheeting, "poszycie gorne "},
                                         std::pair{&features.bottom_sheeting, "poszycie dolne "}}) {
        if (sheeting->thickness_mm > 0.0) {
            parts.push_back(name + format_trimmed(sheeting->thickness_mm, 3) + " mm" +
                            (covers_whole_chord(*sheeting) ? "" : " (" + range_text(*sheeting) + ")"));
        }
    }
    for (const RibSpar &spar : features.spars) {
        parts.push_back(std::string(spar.face == RibFace::Top ? "dzwigar gorny " : "dzwigar dolny ") +
                        format_trimmed(spar.width_mm, 3) + "x" + format_trimmed(spar.depth_mm, 3) +
                        " mm przy " + position_text(spar));
    }
    if (features.le_stock_mm > 0.0) {
        parts.push_back("listwa natarcia " + format_trimmed(features.le_stock_mm, 3) + " mm");
    }
    if (features.te_stock_mm > 0.0) {
        parts.push_back("listwa splywu " + format_trimmed(features.te_stock_mm, 3) + " mm");
    }
    return "Zebro: " + join(parts) + ".";
}

} // namespace velmora
