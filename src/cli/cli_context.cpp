/*
 * Holds the state shared by the commands of one run, each part created on first use and cached.
 * The data folder, the opened library and the calibration reading are each computed at most once.
 * Paths prefer the global options and fall back to files in the data folder. find_profile resolves
 * "#ID" through the library first, or else an exact trimmed name, and builds closest-name
 * suggestions when nothing matches.
 */
#include "cli/cli_context.h"

#include "app_paths.h"
#include "calibration.h"
#include "cli/closest_names.h"
#include "cli/number_arguments.h"
#include "text/numbers.h"
#include "text/unicode_text.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace velmora::cli {

namespace {

// "#12" names the profile with id 12; a name with anything else after "#" is a name.
std::optional<std::int64_t> id_reference(std::string_view reference) {
    // "#12" gives id 12, while "#", "#12a" and "# 12" are handled as names.
    if (reference.size() < 2 || reference.front() != '#') {
        return std::nullopt;
    }
    const std::string_view digits = reference.substr(1);
    if (digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return parse_integer(digits);
}

std::string quoted(const std::string &text) {
    return "\"" + text + "\"";
}

// With no stored profiles the message says the library is empty. Otherwise it lists up to
// closest_names' limit of stored names, each quoted and separated by commas.
std::string unknown_name_message(const std::string &name, const std::vector<AirfoilProfile> &stored) {
    if (stored.empty()) {
        return "no profile named " + quoted(name) + ": the library is empty";
    }
    std::vector<std::string> names;
    names.reserve(stored.size());
    for (const auto &profile : stored) {
        names.push_back(profile.name);
    }
    std::string message = "no profile named " + quoted(name) + "; the closest stored names are ";
    const auto closest = closest_names(name, names);
    for (std::size_t i = 0; i < closest.size(); ++i) {
        message += (i == 0 ? "" : ", ") + quoted(closest[i]);
    }
    return message;
}

} // namespace

CliContext::CliContext(std::ostream &out_, std::ostream &err_) : out(out_), err(err_) {}

CliContext::~CliContext() = default;

// Looked up only when --library or --calibration is empty, and then shared by both paths.
const std::filesystem::path &CliContext::data_dir() {
    if (!data_dir_) {
        data_dir_ = get_data_dir();
    }
    return *data_dir_;
}

std::filesystem::path CliContext::library_path() {
    if (!options.library.empty()) {
        return options.library;
    }
    return data_dir() / kDatabaseFileName;
}

std::filesystem::path CliContext::calibration_path() {
    if (!options.calibration.empty()) {
        return options.calibration;
    }
    return data_dir() / kCalibrationFileName;
}

void CliContext::check_global_options() const {
    if (options.factor.empty()) {
        return;
    }
    const double factor = parse_number_argument("--factor", options.factor);
    // Only non-finite and non-positive values are refused here. --factor is not held to the file's
    // range of 0.5 to 2.0.
    if (!std::isfinite(factor) || factor <= 0.0) {
        throw UsageError("--factor: the factor must be a number above 0");
    }
}

AirfoilDatabase &CliContext::library() {
    if (!library_) {
        const auto path = library_path();
        try {
            // On failure library_ stays null, so a later call tries to open the library again.
            library_ = std::make_unique<AirfoilDatabase>(path);
        } catch (const std::exception &failure) {
            throw CommandError("Nie udalo sie otworzyc bazy profili: " + path.string() + ": " +
                               failure.what());
        }
    }
    return *library_;
}

double CliContext::scale_factor() {
    if (options.no_calibration) {
        return 1.0;
    }
    if (!options.factor.empty()) {
        // Parsed again on every call. check_global_options, which commands call first, has already
        // refused a value that does not read.
        return parse_number_argument("--factor", options.factor);
    }
    // The reading is cached, so the file is read and its problem printed at most once per context.
    if (!calibration_reading_) {
        calibration_reading_ = read_calibration_file(calibration_path());
        // As the window does at start-up: the template is made at 1.0, and the user is told
        // once why the file's factor was not used, so an unscaled print is never a surprise.
        if (calibration_reading_->problem) {
            std::string problem = *calibration_reading_->problem;
            // Newlines become spaces so the problem takes one line on err.
            std::replace(problem.begin(), problem.end(), '\n', ' ');
            err << "velmora-cli: " << problem << std::endl;
        }
    }
    return calibration_reading_->factor;
}

AirfoilProfile CliContext::find_profile(const std::string &reference) {
    const std::string_view trimmed = trim_unicode(reference);
    // An "#ID" reference is looked up only by id, so a profile whose stored name is "#12" cannot
    // be reached by that name.
    if (const auto id = id_reference(trimmed)) {
        if (auto profile = library().get_profile_by_id(*id)) {
            return std::move(*profile);
        }
        throw CommandError("no profile with the id " + std::string(trimmed));
    }
    // Compares the trimmed reference byte for byte with every stored name, and the first match
    // wins.
    std::vector<AirfoilProfile> stored = library().list_profiles();
    for (auto &profile : stored) {
        if (profile.name == trimmed) {
            return std::move(profile);
        }
    }
    throw CommandError(unknown_name_message(std::string(trimmed), stored));
}

} // namespace velmora::cli
