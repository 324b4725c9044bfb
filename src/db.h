#pragma once
// The profile store: one SQLite file with one table, every profile normalised to a unit chord.

#include "models.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace velmora {

// The name is taken by another stored profile.
class ProfileNameConflictError : public std::runtime_error {
public:
    ProfileNameConflictError();
};

// Any other failure of the database (cannot open, locked, damaged, disk full). what() carries
// SQLite's own text.
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored coordinate text that cannot be read back as points.
class CoordinateTextError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AirfoilDatabase {
public:
    // Opens or creates the file, creates the table when missing and normalises every stored
    // row in one transaction. Throws DatabaseError or CoordinateTextError; on failure the file
    // is left as it was.
    explicit AirfoilDatabase(std::filesystem::path db_path);
    ~AirfoilDatabase();
    AirfoilDatabase(const AirfoilDatabase &) = delete;
    AirfoilDatabase &operator=(const AirfoilDatabase &) = delete;

    void add_profile(const std::string &name, const std::vector<Point> &upper, const std::vector<Point> &lower);
    void update_profile(std::int64_t profile_id, const std::string &name, const std::vector<Point> &upper,
                        const std::vector<Point> &lower);
    void delete_profile(std::int64_t profile_id);
    std::vector<AirfoilProfile> list_profiles();
    std::optional<AirfoilProfile> get_profile_by_id(std::int64_t profile_id);
    void close();

    const std::filesystem::path &db_path() const { return db_path_; }
    bool is_open() const { return connection_ != nullptr; }

private:
    std::filesystem::path db_path_;
    sqlite3 *connection_ = nullptr;
};

// Turns and scales the two surfaces to a unit chord (leading edge at (0, 0), trailing edge at
// (1, 0)) and orders them as DAT files do. Leaves its inputs unchanged.
std::pair<std::vector<Point>, std::vector<Point>> _normalize_for_dat_standard(const std::vector<Point> &upper,
                                                                             const std::vector<Point> &lower);

// The coordinate text stored for one surface, e.g. [[1.0, 0.0], [0.5, 0.25]].
std::string _points_to_json(const std::vector<Point> &points);

// Reads a coordinate text back. Throws CoordinateTextError.
std::vector<Point> _points_from_json(const std::string &text);

} // namespace velmora
