/*
 * Reads, checks, computes and writes the print calibration factor. read_calibration_file works
 * through a fixed chain: file status, a size-capped read, byte-order-mark removal, a UTF-8 check,
 * INI parsing, key lookup, comment stripping, decimal parsing and the range check. Each failing
 * step returns through unusable, so the caller always gets factor 1.0 together with a Polish
 * message. calibrate_scale_factor scales the old factor by expected over measured and throws
 * rather than return a factor outside the range. calibration_file_text writes the file in the form
 * the reader accepts back.
 */
#include "calibration.h"

#include "file_io.h"
#include "ini_text.h"
#include "text/numbers.h"
#include "text/shortest_number.h"
#include "text/unicode_text.h"

#include <cmath>
#include <optional>

namespace velmora {

namespace {

constexpr const char *kSection = "calibration";
constexpr const char *kKey = "scale_factor";
// The file holds three short lines; anything this large is not the calibration file, and is
// not read into memory.
constexpr std::uintmax_t kLargestCalibrationFile = 1024 * 1024;
// A value shown in a message is cut here: the file may hold anything.
constexpr std::size_t kLongestValueShown = 40;

// Gives factor 1.0 and a message in three parts: what happened, the file's path on its own line,
// then the step-specific reason followed by the advice to recalibrate.
CalibrationReading unusable(const std::filesystem::path &file, const std::string &reason) {
    return {kDefaultScaleFactor,
            "Plik kalibracji pdf_calibration.ini nie zawiera uzywalnego wspolczynnika, wiec szablony PDF "
            "beda drukowane bez kalibracji (wspolczynnik 1.0).\n" +
                file.string() + "\n" + reason +
                "\nWydrukuj szablon kalibracji i uzyj \"Kalibruj proporcje PDF\", aby zapisac nowy "
                "wspolczynnik."};
}

// The value without a comment after it: a number never holds ";" or "#".
std::string_view without_comment(std::string_view value) {
    // With no comment, find_first_of gives npos and substr(0, npos) keeps the whole value. For
    // example "1.02 ; old" becomes "1.02".
    return trim_ascii(value.substr(0, value.find_first_of(";#")));
}

// A typed length as the user typed it: 970 rather than 970.0.
std::string typed_length(double mm) {
    std::string text = format_shortest_round_trip(mm);
    // The size check keeps at least one character before the stripped ".0". For example "970.0"
    // becomes "970", while "97.5" and "0.5" are left unchanged.
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0) {
        text.resize(text.size() - 2);
    }
    return text;
}

} // namespace

// NaN fails both comparisons, so it is never usable.
bool is_usable_scale_factor(double factor) {
    return factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

CalibrationReading read_calibration_file(const std::filesystem::path &file) {
    std::error_code ec;
    // The error_code overload does not throw. Any status failure, not only absence, makes exists()
    // false below, and that is treated as a missing file.
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        // Factor 1.0 with no problem: a missing file is the normal state before the first
        // calibration.
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        return unusable(file, "To nie jest zwykly plik (tylko folder, potok lub urzadzenie), wiec nie zostal "
                              "odczytany. Usun go lub przenies.");
    }
    std::string bytes;
    try {
        bytes = read_file_bytes(file, kLargestCalibrationFile);
    } catch (const FileIoError &failure) {
        // The read failure's own message becomes the reason shown to the user.
        return unusable(file, failure.what());
    }
    // Some editors start a UTF-8 file with a byte-order mark.
    const std::string_view text = strip_utf8_bom(bytes);
    // Text that is not valid UTF-8 is refused with the same message as text that is not INI.
    const std::optional<IniDocument> document = is_valid_utf8(text) ? parse_ini(text) : std::nullopt;
    if (!document) {
        return unusable(file, "Jego tresc nie jest tekstem INI, ktory program umie przeczytac.");
    }
    const auto section = document->find(kSection);
    if (section == document->end() || !section->second.contains(kKey)) {
        return unusable(file, "Brak w nim klucza scale_factor w sekcji [calibration].");
    }
    // at() cannot throw here because contains() was checked just above.
    const std::string_view number = without_comment(section->second.at(kKey));
    const std::optional<double> factor = parse_decimal(number);
    if (!factor) {
        return unusable(file, "Wartosc scale_factor \"" + shortened_for_message(number, kLongestValueShown) +
                                  "\" nie jest liczba.");
    }
    // The range check also refuses infinities that parse_decimal may return.
    if (!is_usable_scale_factor(*factor)) {
        return unusable(file, "Wspolczynnik " + shortened_for_message(number, kLongestValueShown) +
                                  " jest poza zakresem od 0.5 do 2.0, ktorego moze potrzebowac drukarka.");
    }
    return {*factor, std::nullopt};
}

double read_calibration_factor(const std::filesystem::path &file) {
    return read_calibration_file(file).factor;
}

Calibration calibrate_scale_factor(double old_factor, double expected_mm, double measured_mm) {
    // Example: old factor 1.0, expected 100, measured 97 gives a multiplier of 1.030928 and a
    // factor of 1.030928. If 970 is typed for 97.0, the factor is 0.103 and is refused.
    const double multiplier = expected_mm / measured_mm;
    const double factor = old_factor * multiplier;
    if (!is_usable_scale_factor(factor)) {
        // The factor is shown only when finite. A measured length of 0 makes it infinite, and then
        // it is left out of the message.
        const std::string result = std::isfinite(factor) ? " (" + format_fixed(factor, 6) + ")" : "";
        throw CalibrationRangeError(
            "Wymiar oczekiwany " + typed_length(expected_mm) + " mm i wymiar rzeczywisty " +
            typed_length(measured_mm) + " mm dalyby wspolczynnik kalibracji " +
            (factor < kSmallestScaleFactor ? "ponizej 0.5" : "powyzej 2.0") + result +
            ", a drukarka potrzebuje wspolczynnika od 0.5 do 2.0. Sprawdz, czy oba wymiary podano w "
            "milimetrach i z przecinkiem we wlasciwym miejscu (np. 97,0, a nie 970). Kalibracji nie "
            "zmieniono.");
    }
    return {multiplier, factor};
}

std::string calibration_file_text(double factor) {
    // The trailing empty string makes the file end with a line ending. Twelve decimals let the
    // value read back through parse_decimal almost unchanged.
    return join_lines_native(
        {"[calibration]", std::string("scale_factor = ") + format_fixed(factor, 12), ""});
}

void write_calibration_factor(const std::filesystem::path &file, double factor) {
    write_file_atomically(file, calibration_file_text(factor));
}

} // namespace velmora
