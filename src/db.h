#pragma once
// The profile store: one SQLite file with one table, every profile normalised to a unit chord.

#include "coordinate_text.h"
#include "error_text.h"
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

// Any other failure of the database (cannot open, locked, damaged, disk full). what() is a
// Polish sentence that says what to do; for the rare failures it ends with SQLite's own text.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const std::string &message, FailureCause cause = FailureCause::Other)
        : std::runtime_error(message), cause_(cause) {}
    FailureCause cause() const { return cause_; }

private:
    FailureCause cause_;
};

// A profile that cannot be stored: one of its coordinates is not a finite number, or its form on
// a unit chord would not be. what() is the ready Polish message.
class NonFiniteCoordinateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the opening found that the user should be told about.
struct StoreOpeningNotes {
    // The file or its folder cannot be written (for root: has no write bit): the library is
    // open for reading only and every change fails. Rows that needed normalising were left as
    // they are.
    bool read_only = false;
    // Rows left untouched because they have no finite unit-chord form (a NaN or an infinity
    // among their numbers, or a chord too short for their size), by name in name order.
    std::vector<std::string> unnormalizable_names;
};

class AirfoilDatabase {
public:
    // Opens or creates the file, creates the table when missing and normalises every stored
    // row in one transaction. A row already in stored form is kept as it is, so that opening
    // never moves a profile; a row without a finite unit-chord form is left untouched and named
    // in opening_notes(). Throws DatabaseError or CoordinateTextError (naming the row's id);
    // on failure the connection is closed and an existing file is left as it was.
    explicit AirfoilDatabase(std::filesystem::path db_path);
    ~AirfoilDatabase();
    AirfoilDatabase(const AirfoilDatabase &) = delete;
    AirfoilDatabase &operator=(const AirfoilDatabase &) = delete;

    // Each write normalises the surfaces, trims the name and commits at once. A name that
    // another row holds throws ProfileNameConflictError; a coordinate that is not a finite
    // number NonFiniteCoordinateError; any other failure DatabaseError. None leaves anything
    // changed.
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
    const StoreOpeningNotes &opening_notes() const { return opening_notes_; }
    bool is_open() const { return connection_ != nullptr; }

private:
    void _create_schema();
    void _normalize_existing_profiles();
    std::vector<std::string> _names_of(const std::vector<std::int64_t> &ids);
    std::vector<AirfoilProfile> _list_profiles_by_name();
    bool _database_encoding_is_utf8();
    sqlite3 *open_connection() const;

    std::filesystem::path db_path_;
    sqlite3 *connection_ = nullptr;
    StoreOpeningNotes opening_notes_;
    bool _names_compare_as_utf8_bytes = true;
};

} // namespace velmora
