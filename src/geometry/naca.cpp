/*
 * Turns a NACA 4- or 5-digit designation into section parameters and then into lists of surface
 * points. Parsing strips blanks and an optional NACA prefix, checks the digits, and fills a
 * NacaSection with thickness, camber and, for 5-digit sections, the tabulated mean-line constants.
 * make_naca_profile then checks the point count and picks uniform or cosine stations. At each
 * station it lays the half thickness off perpendicular to the mean line. Invalid input throws
 * NacaInputError before any point is computed.
 */
#include "geometry/naca.h"

#include "geometry/blending.h"
#include "text/numbers.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace velmora {

namespace {

// Thickness distribution of the 4- and 5-digit families, for a section 20 % thick; the last
// coefficient of the closed form makes the sum vanish at x = 1.
constexpr double kThicknessSqrt = 0.2969;
// The terms in x, x^2, x^3 and x^4. Together with the square-root term they give the half
// thickness as 5 * t * (...).
constexpr double kThicknessX1 = -0.1260;
constexpr double kThicknessX2 = -0.3516;
constexpr double kThicknessX3 = 0.2843;
// Open trailing edge: the terms sum to 0.0021 at x = 1, so a 12 % section keeps a gap of 2 * 5 *
// 0.12 * 0.0021, about 0.0025 of the chord.
constexpr double kThicknessX4Open = -0.1015;
// Closed trailing edge: 0.2969 - 0.1260 - 0.3516 + 0.2843 - 0.1036 = 0, so both surfaces meet at x
// = 1.
constexpr double kThicknessX4Closed = -0.1036;

// The 5-digit mean lines as tabulated for a design lift coefficient of 0.3 (L = 2).
struct FiveDigitMeanLine {
    // A three-digit code built from the first three digits, e.g. 230 for 23012.
    int code; // L, P and Q of the designation
    // The chord position where the cubic front part of the mean line hands over to the rear
    // formula.
    double r;
    // Scale factor of the mean line's height and slope.
    double k1;
    // Zero for the non-reflexed lines, where it is not read.
    double k2_over_k1; // reflexed lines only
};

// Only the codes in this table are accepted; any other first three digits throw.
constexpr std::array<FiveDigitMeanLine, 9> kFiveDigitMeanLines{{
    {210, 0.0580, 361.400, 0.0},
    {220, 0.1260, 51.640, 0.0},
    {230, 0.2025, 15.957, 0.0},
    {240, 0.2900, 6.643, 0.0},
    {250, 0.3910, 3.230, 0.0},
    {221, 0.1300, 51.990, 0.000764},
    {231, 0.2170, 15.793, 0.00677},
    {241, 0.3180, 6.520, 0.0303},
    {251, 0.4410, 3.191, 0.1355},
}};

// Quoted in the error message for an unknown mean-line code.
const char *const kFiveDigitMeanLineList = "210, 220, 230, 240, 250 oraz (profile S) 221, 231, 241, 251";

// Assumes an ASCII digit; the callers check every character first.
int digit_at(std::string_view digits, std::size_t index) {
    return digits[index] - '0';
}

bool is_ascii_blank(char c) {
    return c == ' ' || c == '\t';
}

// The designation's digits: blanks around them, and a leading "NACA" with blanks or a hyphen
// after it, are what a builder copies from a drawing or a book, so they are let through.
std::string_view designation_digits(std::string_view text) {
    // Outer blanks are trimmed before the prefix test and again at the end, so " naca - 2412 "
    // gives "2412".
    text = trim_ascii(text);
    constexpr std::string_view kPrefix = "NACA";
    if (text.size() >= kPrefix.size() &&
        std::equal(kPrefix.begin(), kPrefix.end(), text.begin(), [](char expected, char c) {
            // The prefix matches in any letter case.
            return expected == std::toupper(static_cast<unsigned char>(c));
        })) {
        text.remove_prefix(kPrefix.size());
        while (!text.empty() && is_ascii_blank(text.front())) {
            text.remove_prefix(1);
        }
        // At most one hyphen is removed; any blanks after it go with the final trim.
        if (!text.empty() && text.front() == '-') {
            text.remove_prefix(1);
        }
    }
    return trim_ascii(text);
}

void check_thickness(int thickness_pct) {
    // A zero thickness, e.g. 2400, is rejected, and so is any thickness above
    // kNacaMaximumThicknessPct.
    if (thickness_pct == 0) {
        throw NacaInputError("Grubosc profilu (dwie ostatnie cyfry oznaczenia) nie moze byc zerowa.");
    }
    if (thickness_pct > kNacaMaximumThicknessPct) {
        throw NacaInputError("Grubosc " + std::to_string(thickness_pct) +
                             "% cieciwy jest za duza: najwyzej " + std::to_string(kNacaMaximumThicknessPct) +
                             "%.");
    }
}

// Both families end in the thickness, two digits in percent of the chord.
NacaSection section_of_thickness(NacaFamily family, std::string_view digits) {
    const std::size_t last = digits.size() - 1;
    // The last two digits, e.g. 2412 gives 12, which is stored as 0.12 of the chord.
    const int thickness_pct = digit_at(digits, last - 1) * 10 + digit_at(digits, last);
    check_thickness(thickness_pct);
    NacaSection section;
    section.family = family;
    section.digits = std::string(digits);
    section.thickness = thickness_pct / 100.0;
    return section;
}

NacaSection four_digit_section(std::string_view digits) {
    const int camber_pct = digit_at(digits, 0);
    const int position_tenths = digit_at(digits, 1);
    // A cambered section needs a camber position and a symmetric one must not have one, so 2012
    // and 0412 both throw.
    if (camber_pct > 0 && position_tenths == 0) {
        throw NacaInputError("Profil z ugieciem " + std::to_string(camber_pct) +
                             "% potrzebuje polozenia ugiecia od 1 do 9 (druga cyfra oznaczenia).");
    }
    if (camber_pct == 0 && position_tenths > 0) {
        throw NacaInputError("Profil symetryczny (pierwsza cyfra 0) ma druga cyfre 0, np. 0012.");
    }
    NacaSection section = section_of_thickness(NacaFamily::FourDigit, digits);
    // e.g. 2412 gives a camber of 0.02 at 0.4 of the chord.
    section.max_camber = camber_pct / 100.0;
    section.camber_position = position_tenths / 10.0;
    return section;
}

NacaSection five_digit_section(std::string_view digits) {
    // e.g. 23012 gives the code 230.
    const int code = digit_at(digits, 0) * 100 + digit_at(digits, 1) * 10 + digit_at(digits, 2);
    const auto line = std::find_if(kFiveDigitMeanLines.begin(), kFiveDigitMeanLines.end(),
                                   [code](const FiveDigitMeanLine &l) { return l.code == code; });
    if (line == kFiveDigitMeanLines.end()) {
        throw NacaInputError("Linii szkieletowej " + std::string(digits.substr(0, 3)) +
                             " nie ma w tabeli NACA; dostepne sa " + kFiveDigitMeanLineList + ".");
    }
    // The thickness is checked only after the mean line is found, so an unknown code is reported
    // first.
    NacaSection section = section_of_thickness(NacaFamily::FiveDigit, digits);
    // P / 20: for 23012, 3 / 20 = 0.15 of the chord.
    section.camber_position = digit_at(digits, 1) / 20.0;
    // 0.15 per unit of L, so L = 2 gives 0.3. Every code in the table starts with 2, so the value
    // here is always 0.3.
    section.design_lift_coefficient = 0.15 * digit_at(digits, 0);
    // Q = 1 selects the reflexed formulas in five_digit_mean_line.
    section.reflexed = digit_at(digits, 2) == 1;
    section.mean_line_r = line->r;
    section.mean_line_k1 = line->k1;
    section.mean_line_k2_over_k1 = line->k2_over_k1;
    return section;
}

NacaMeanLinePoint four_digit_mean_line(const NacaSection &s, double x) {
    const double m = s.max_camber;
    const double p = s.camber_position;
    // A symmetric section has its mean line flat on the chord; returning early also avoids
    // dividing by p = 0.
    if (m == 0.0) {
        return {};
    }
    // The two parabolas meet at x = p with height m and slope 0, e.g. for 2412 at x = 0.4, y =
    // 0.02.
    if (x < p) {
        return {m / (p * p) * (2.0 * p * x - x * x), 2.0 * m / (p * p) * (p - x)};
    }
    const double q = (1.0 - p) * (1.0 - p);
    return {m / q * ((1.0 - 2.0 * p) + 2.0 * p * x - x * x), 2.0 * m / q * (p - x)};
}

NacaMeanLinePoint five_digit_mean_line(const NacaSection &s, double x) {
    const double r = s.mean_line_r;
    const double k1 = s.mean_line_k1;
    const double r3 = r * r * r;
    if (!s.reflexed) {
        // A cubic up to r, then a straight line falling to y = 0 at x = 1 with the constant slope
        // -k1 r^3 / 6.
        if (x < r) {
            return {k1 / 6.0 * (x * x * x - 3.0 * r * x * x + r * r * (3.0 - r) * x),
                    k1 / 6.0 * (3.0 * x * x - 6.0 * r * x + r * r * (3.0 - r))};
        }
        return {k1 * r3 / 6.0 * (1.0 - x), -k1 * r3 / 6.0};
    }
    // Reflexed lines: the k2/k1 term shapes the part behind r, and tail is that term's value at x
    // = 1. Both branches give y = 0 at x = 0 and at x = 1.
    const double k21 = s.mean_line_k2_over_k1;
    const double tail = k21 * (1.0 - r) * (1.0 - r) * (1.0 - r);
    const double d = x - r;
    if (x < r) {
        return {k1 / 6.0 * (d * d * d - tail * x - r3 * x + r3), k1 / 6.0 * (3.0 * d * d - tail - r3)};
    }
    return {k1 / 6.0 * (k21 * d * d * d - tail * x - r3 * x + r3),
            k1 / 6.0 * (3.0 * k21 * d * d - tail - r3)};
}

// A percentage given by whole digits, without decimals: "12", "2", "40".
std::string whole_percent(double fraction) {
    // Rounded rather than truncated, so a product slightly off a whole number, such as 0.29 * 100,
    // still prints 29.
    return std::to_string(static_cast<int>(std::lround(fraction * 100.0)));
}

} // namespace

NacaSection parse_naca_designation(std::string_view designation) {
    const std::string_view digits = designation_digits(designation);
    if (digits.empty()) {
        throw NacaInputError("Podaj oznaczenie NACA: 4 lub 5 cyfr, np. 2412 lub 23012.");
    }
    // Checked before the length dispatch, so digit_at only ever sees ASCII digits.
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        throw NacaInputError("Oznaczenie NACA moze zawierac tylko cyfry, np. 2412 lub 23012.");
    }
    if (digits.size() == 4) {
        return four_digit_section(digits);
    }
    if (digits.size() == 5) {
        return five_digit_section(digits);
    }
    // Any other length throws with the count found, e.g. 6 for 230120.
    throw NacaInputError("Oznaczenie NACA ma 4 cyfry (np. 2412) lub 5 cyfr (np. 23012), a podano " +
                         std::to_string(digits.size()) + ".");
}

void check_naca_points_per_surface(long long points_per_surface) {
    // Both bounds are inclusive. The value is taken as long long, so a count out of range is
    // reported before any narrowing.
    if (points_per_surface < kNacaMinimumPointsPerSurface ||
        points_per_surface > kNacaMaximumPointsPerSurface) {
        throw NacaInputError("Liczba punktow na powierzchnie musi wynosic od " +
                             std::to_string(kNacaMinimumPointsPerSurface) + " do " +
                             std::to_string(kNacaMaximumPointsPerSurface) + " (podano " +
                             std::to_string(points_per_surface) + ").");
    }
}

NacaMeanLinePoint naca_mean_line(const NacaSection &section, double x) {
    return section.family == NacaFamily::FourDigit ? four_digit_mean_line(section, x)
                                                   : five_digit_mean_line(section, x);
}

double naca_half_thickness(const NacaSection &section, NacaTrailingEdge trailing_edge, double x) {
    const bool closed = trailing_edge == NacaTrailingEdge::Closed;
    // Only the closed edge is zeroed; the open form keeps its small gap.
    if (closed && x >= 1.0) {
        // The closed form's coefficients sum to zero; rounding would leave ~1e-17 and two
        // trailing-edge points that only nearly meet.
        return 0.0;
    }
    const double x4 = closed ? kThicknessX4Closed : kThicknessX4Open;
    const double polynomial =
        kThicknessSqrt * std::sqrt(x) + x * (kThicknessX1 + x * (kThicknessX2 + x * (kThicknessX3 + x * x4)));
    // The coefficients describe a 20 % section, so 5 * t rescales them: t = 0.12 gives a factor of
    // 0.6.
    return 5.0 * section.thickness * polynomial;
}

std::vector<double> naca_stations(long long count, NacaSpacing spacing) {
    if (spacing == NacaSpacing::Cosine) {
        // The count is narrowed to int. When called through make_naca_profile,
        // check_naca_points_per_surface has already bounded it.
        return _cosine_stations(static_cast<int>(count));
    }
    std::vector<double> stations;
    stations.reserve(static_cast<std::size_t>(std::max(count, 0LL)));
    for (long long i = 0; i < count; ++i) {
        // Uniform spacing i / (count - 1); a single station sits at 0.0.
        stations.push_back(count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0);
    }
    return stations;
}

std::string naca_profile_name(const NacaSection &section, NacaTrailingEdge trailing_edge) {
    std::string name = "NACA " + section.digits;
    if (trailing_edge == NacaTrailingEdge::Closed) {
        // Sections with a closed trailing edge get a name suffix, so they are told apart from the
        // open form.
        name += " (zamk. TE)";
    }
    return name;
}

std::string naca_designation_figures(const NacaSection &section) {
    std::string text = "Wg oznaczenia: grubosc " + whole_percent(section.thickness) + "%";
    // Four-digit sections list their camber and its position, or a note that the section is
    // symmetric.
    if (section.family == NacaFamily::FourDigit) {
        if (section.max_camber == 0.0) {
            return text + " | profil symetryczny";
        }
        return text + " | ugiecie " + whole_percent(section.max_camber) + "% przy " +
               whole_percent(section.camber_position) + "% cieciwy";
    }
    // Five-digit sections list the camber position, the design lift coefficient with two decimals,
    // and a marker for reflexed lines.
    text += " | ugiecie max przy " + whole_percent(section.camber_position) +
            "% cieciwy | projektowy wsp. sily nosnej " + format_fixed(section.design_lift_coefficient, 2);
    if (section.reflexed) {
        text += " | linia szkieletowa S";
    }
    return text;
}

NacaProfile make_naca_profile(const NacaOptions &options) {
    NacaProfile profile;
    // The designation is checked before the point count, so its error is reported first.
    profile.section = parse_naca_designation(options.designation);
    check_naca_points_per_surface(options.points_per_surface);
    profile.name = naca_profile_name(profile.section, options.trailing_edge);

    const std::vector<double> stations = naca_stations(options.points_per_surface, options.spacing);
    profile.upper.resize(stations.size());
    profile.lower.resize(stations.size());
    const std::size_t last = stations.size() - 1;
    for (std::size_t i = 0; i < stations.size(); ++i) {
        const double x = stations[i];
        const NacaMeanLinePoint camber = naca_mean_line(profile.section, x);
        const double half = naca_half_thickness(profile.section, options.trailing_edge, x);
        // Laid off perpendicular to the mean line: cos and sin of its angle from its slope.
        const double cos_angle = 1.0 / std::sqrt(1.0 + camber.slope * camber.slope);
        const double sin_angle = camber.slope * cos_angle;
        // Upper from the trailing edge forward, lower from the leading edge back.
        profile.upper[last - i] = {x - half * sin_angle, camber.y + half * cos_angle};
        profile.lower[i] = {x + half * sin_angle, camber.y - half * cos_angle};
    }
    return profile;
}

} // namespace velmora
