#pragma once
// The profile store: one SQLite file with one table, every profile normalised to a unit chord.

#include "coordinate_text.h"
#include "models.h"
#include "profile_normalization.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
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

class AirfoilDatabase {
public:
    // Opens or creates the file, creates the table when missing and normalises every stored
    // row in one transaction. Throws DatabaseError or CoordinateTextError (naming the row's id);
    // on failure the connection is closed and an existing file is left as it was.
    explicit AirfoilDatabase(std::filesystem::path db_path);
    ~AirfoilDatabase();
    AirfoilDatabase(const AirfoilDatabase &) = delete;
    AirfoilDatabase &operator=(const AirfoilDatabase &) = delete;

    // Each write normalises the surfaces, trims the name and commits at once. A name that
    // another row holds throws ProfileNameConflictError; any other failure DatabaseError.
    // Neither leaves anything changed.
    void add_profile(const std::string &name, const std::vector<Point> &upper,
                     const std::vector<Point> &lower);
    void update_profile(std::int64_t profile_id, const std::string &name, const std::vector<Point> &upper,
                        const std::vector<Point> &lower);
    void delete_profile(std::int64_t profile_id);
    // Reads every row, ordered by name byte by byte. A row whose coordinate text cannot be read
    // throws CoordinateTextError naming its id.
    std::vector<AirfoilProfile> list_profiles();
    std::optional<AirfoilProfile> get_profile_by_id(std::int64_t profile_id);
    void close();

    const std::filesystem::path &db_path() const { return db_path_; }
    bool is_open() const { return connection_ != nullptr; }

private:
    void _create_schema();
    void _normalize_existing_profiles();
    sqlite3 *open_connection() const;

    std::filesystem::path db_path_;
    sqlite3 *connection_ = nullptr;
};

} // namespace velmora
