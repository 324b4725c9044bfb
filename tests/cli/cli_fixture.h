#pragma once
// A temporary folder with a library in it, and velmora-cli run on that library.

#include "cli_process.h"
#include "db.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::test {

// 12 % thick at a unit chord, so the store keeps it as it is.
inline const std::vector<Point> kSymmetricUpper = {{1.0, 0.0}, {0.5, 0.06}, {0.0, 0.0}};
inline const std::vector<Point> kSymmetricLower = {{0.0, 0.0}, {0.5, -0.06}, {1.0, 0.0}};

class CliTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path library = dir / "library.sqlite";
    std::filesystem::path calibration = dir / "calibration.ini";

    // Runs velmora-cli in the temporary folder on its library and calibration file.
    CliRun cli(const std::vector<std::string> &args, CliRunOptions options = {}) const {
        std::vector<std::string> all{"--library", library.string(), "--calibration", calibration.string()};
        all.insert(all.end(), args.begin(), args.end());
        if (options.working_dir.empty()) {
            options.working_dir = dir.path();
        }
        return run_cli(all, options);
    }

    void store(const std::string &name, const std::vector<Point> &upper = kSymmetricUpper,
               const std::vector<Point> &lower = kSymmetricLower) const {
        AirfoilDatabase db(library);
        db.add_profile(name, upper, lower);
    }

    std::vector<std::string> stored_names() const {
        AirfoilDatabase db(library);
        std::vector<std::string> names;
        for (const auto &profile : db.list_profiles()) {
            names.push_back(profile.name);
        }
        return names;
    }

    AirfoilProfile stored(const std::string &name) const {
        AirfoilDatabase db(library);
        for (auto &profile : db.list_profiles()) {
            if (profile.name == name) {
                return profile;
            }
        }
        ADD_FAILURE() << "no profile " << name;
        return {};
    }
};

// A run that succeeded and wrote nothing to standard error.
inline ::testing::AssertionResult succeeded(const CliRun &run) {
    if (run.status == 0 && run.err.empty()) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "status " << run.status << ", stderr: " << run.err;
}

// A run that failed with `status`, nothing on standard output and exactly one line
// "velmora-cli: ..." on standard error.
inline ::testing::AssertionResult failed_with(const CliRun &run, int status) {
    const auto err_lines = lines_of(run.err);
    if (run.status == status && run.out.empty() && err_lines.size() == 1 &&
        err_lines[0].rfind("velmora-cli: ", 0) == 0 && run.err.back() == '\n') {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "status " << run.status << ", stdout: [" << run.out << "], stderr: [" << run.err << "]";
}

} // namespace velmora::test
