#include "db.h"

#include "text/shortest_number.h"
#include "text/unicode_text.h"

#include <sqlite3.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <string_view>
#include <utility>

namespace velmora {

ProfileNameConflictError::ProfileNameConflictError()
    : std::runtime_error("Profil o takiej nazwie juz istnieje.") {}

namespace {

constexpr const char *kCreateSchema =
    "CREATE TABLE IF NOT EXISTS profiles (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL UNIQUE, "
    "upper_coords TEXT NOT NULL, lower_coords TEXT NOT NULL, created_at TEXT DEFAULT CURRENT_TIMESTAMP)";
constexpr const char *kSelectAllCoordinates = "SELECT id, upper_coords, lower_coords FROM profiles";
constexpr const char *kUpdateCoordinates =
    "UPDATE profiles SET upper_coords = ?, lower_coords = ? WHERE id = ?";
constexpr const char *kInsertProfile =
    "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES (?, ?, ?)";
constexpr const char *kUpdateProfile =
    "UPDATE profiles SET name = ?, upper_coords = ?, lower_coords = ? WHERE id = ?";
constexpr const char *kDeleteProfile = "DELETE FROM profiles WHERE id = ?";
constexpr const char *kListProfiles =
    "SELECT id, name, upper_coords, lower_coords FROM profiles ORDER BY name";
constexpr const char *kGetProfileById =
    "SELECT id, name, upper_coords, lower_coords FROM profiles WHERE id = ?";
constexpr const char *kGetNameById = "SELECT name FROM profiles WHERE id = ?";

// What SQLite says when a row would take a name that another row holds. Other UNIQUE
// constraints (a table made elsewhere may carry more) are ordinary database failures.
constexpr std::string_view kNameUniqueViolation = "UNIQUE constraint failed: profiles.name";

// As long as another program holds a lock on the file, SQLite retries for this long.
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void throw_last_error(sqlite3 *db) {
    const char *message = sqlite3_errmsg(db);
    const int code = sqlite3_extended_errcode(db);
    if (code == SQLITE_CONSTRAINT_UNIQUE && message == kNameUniqueViolation) {
        throw ProfileNameConflictError();
    }
    const FailureCause cause = cause_of_database_error(code, sqlite3_system_errno(db));
    throw DatabaseError(database_failure_text(cause, message), cause);
}

void execute(sqlite3 *db, const char *sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw_last_error(db);
    }
}

// One prepared statement, finalised when it goes out of scope. Text is bound as a copy, so
// the caller's strings need not outlive the binding.
class Statement {
public:
    Statement(sqlite3 *db, const char *sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) {
            throw_last_error(db);
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void bind_text(int index, std::string_view text) {
        check(sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    void bind_int64(int index, std::int64_t value) { check(sqlite3_bind_int64(stmt_, index, value)); }

    // Runs the statement to its next row: true when a row is ready, false when it is done.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) {
            return true;
        }
        if (rc == SQLITE_DONE) {
            return false;
        }
        throw_last_error(db_);
    }

    // Makes the statement ready to run again with new bindings.
    void reset() { sqlite3_reset(stmt_); }

    std::int64_t column_int64(int index) const { return sqlite3_column_int64(stmt_, index); }
    std::string column_text(int index) const {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index));
        if (text == nullptr) {
            return {};
        }
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
    }

private:
    void check(int rc) const {
        if (rc != SQLITE_OK) {
            throw_last_error(db_);
        }
    }

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
};

// An explicit transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(sqlite3 *db) : db_(db) { execute(db_, "BEGIN"); }
    ~Transaction() {
        if (open_) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit() {
        execute(db_, "COMMIT");
        open_ = false;
    }

private:
    sqlite3 *db_;
    bool open_ = true;
};

constexpr const char *kUpperSurface = "gorna powierzchnia";
constexpr const char *kLowerSurface = "dolna powierzchnia";

std::vector<Point> read_surface(const std::string &text, std::int64_t id, const char *surface) {
    try {
        return _points_from_json(text);
    } catch (const CoordinateTextError &error) {
        throw CoordinateTextError("Nie mozna odczytac wspolrzednych profilu o id " + std::to_string(id) +
                                  " (" + surface + "). " + error.what());
    }
}

// A row of "SELECT id, name, upper_coords, lower_coords".
AirfoilProfile read_profile_row(const Statement &row) {
    AirfoilProfile profile;
    profile.id = row.column_int64(0);
    profile.name = row.column_text(1);
    profile.upper = read_surface(row.column_text(2), *profile.id, kUpperSurface);
    profile.lower = read_surface(row.column_text(3), *profile.id, kLowerSurface);
    return profile;
}

struct CoordinateTexts {
    std::string upper;
    std::string lower;
};

bool all_finite(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    return !find_non_finite_point(upper) && !find_non_finite_point(lower);
}

void refuse_non_finite_point(const std::vector<Point> &points, const char *surface) {
    if (const auto index = find_non_finite_point(points)) {
        const Point &p = points[*index];
        throw NonFiniteCoordinateError("Nie zapisano profilu: wspolrzedne punktow musza byc liczbami "
                                       "skonczonymi, a punkt " +
                                       std::to_string(*index + 1) + " (" + surface +
                                       ") ma x = " + format_shortest_round_trip(p.x) +
                                       ", y = " + format_shortest_round_trip(p.y) + ".");
    }
}

// The texts that add_profile and update_profile store: the first normalisation of what the
// user gave, which must be finite in and out.
CoordinateTexts texts_for_writing(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    refuse_non_finite_point(upper, kUpperSurface);
    refuse_non_finite_point(lower, kLowerSurface);
    const auto [new_upper, new_lower] = _normalize_for_dat_standard(upper, lower);
    if (!all_finite(new_upper, new_lower)) {
        throw NonFiniteCoordinateError(
            "Nie zapisano profilu: sprowadzony do cieciwy o dlugosci 1 mialby wspolrzedne, ktore nie sa "
            "liczbami skonczonymi. Sprawdz, czy krawedz natarcia i splywu nie leza niemal w jednym miejscu.");
    }
    return {_points_to_json(new_upper), _points_to_json(new_lower)};
}

// The form in which the opening keeps a stored row, or nothing when the row has no finite
// unit-chord form. A row already in stored form stays as it is: normalising it again could
// move it a little at every opening.
std::optional<std::pair<std::vector<Point>, std::vector<Point>>>
stored_form_at_opening(std::vector<Point> upper, std::vector<Point> lower) {
    if (_is_in_stored_form(upper, lower)) {
        return std::pair{std::move(upper), std::move(lower)};
    }
    if (!all_finite(upper, lower)) {
        return std::nullopt;
    }
    auto normalised = _normalize_for_dat_standard(upper, lower);
    if (!all_finite(normalised.first, normalised.second)) {
        return std::nullopt;
    }
    return normalised;
}

// Changes need the file and its folder, where SQLite keeps its journal, to be writable. Root
// may write anything, so a file or folder without any write bit counts as read-only as well:
// the user who took the bits away meant it.
bool path_is_writable(const std::filesystem::path &path, int access_mode) {
#ifdef _WIN32
    (void)access_mode;
    std::error_code ec;
    const auto perms = std::filesystem::status(path, ec).permissions();
    return !ec && (perms & std::filesystem::perms::owner_write) != std::filesystem::perms::none;
#else
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && (status.st_mode & 0222) != 0 &&
           ::access(path.c_str(), access_mode) == 0;
#endif
}

bool library_is_writable(const std::filesystem::path &db_path) {
#ifdef _WIN32
    return path_is_writable(db_path, 0);
#else
    const std::filesystem::path folder = db_path.parent_path().empty() ? "." : db_path.parent_path();
    return path_is_writable(db_path, W_OK) && path_is_writable(folder, W_OK | X_OK);
#endif
}

// The same white space as every other text of the program is trimmed of, Unicode's included.
std::string trimmed_name(const std::string &name) {
    return std::string(trim_unicode(name));
}

} // namespace

AirfoilDatabase::AirfoilDatabase(std::filesystem::path db_path) : db_path_(std::move(db_path)) {
    const std::u8string utf8_path = db_path_.u8string();
    // A library that cannot be written is opened for reading: every change then fails with the
    // same message, for root too, and the opening pass writes nothing.
    std::error_code ec;
    opening_notes_.read_only = std::filesystem::exists(db_path_, ec) && !library_is_writable(db_path_);
    const int flags =
        opening_notes_.read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int rc =
        sqlite3_open_v2(reinterpret_cast<const char *>(utf8_path.c_str()), &connection_, flags, nullptr);
    try {
        if (rc != SQLITE_OK) {
            // SQLite hands back a connection even when opening fails, to carry the message.
            throw_last_error(connection_);
        }
        sqlite3_busy_timeout(connection_, kBusyTimeoutMs);
        _create_schema();
        _normalize_existing_profiles();
    } catch (...) {
        close();
        throw;
    }
}

AirfoilDatabase::~AirfoilDatabase() {
    close();
}

void AirfoilDatabase::_create_schema() {
    execute(open_connection(), kCreateSchema);
}

// Rewrites every stored row in normalised form, all in one transaction: a row that cannot be
// read rolls the whole pass back. A row whose texts already are what it would be rewritten to
// is not rewritten, so a library in normal form opens without writing to the file; neither is
// a row without a finite unit-chord form, nor anything when the library cannot be written.
void AirfoilDatabase::_normalize_existing_profiles() {
    sqlite3 *db = open_connection();
    struct Rewrite {
        std::int64_t id;
        CoordinateTexts texts;
    };
    Transaction transaction(db);
    std::vector<Rewrite> rewrites;
    std::vector<std::int64_t> unnormalizable_ids;
    {
        // The rows are all read before any is written, so that no UPDATE runs while the
        // SELECT still walks the table.
        Statement select(db, kSelectAllCoordinates);
        while (select.step()) {
            const std::int64_t id = select.column_int64(0);
            const std::string upper_text = select.column_text(1);
            const std::string lower_text = select.column_text(2);
            const auto stored = stored_form_at_opening(read_surface(upper_text, id, kUpperSurface),
                                                       read_surface(lower_text, id, kLowerSurface));
            if (!stored) {
                unnormalizable_ids.push_back(id);
                continue;
            }
            CoordinateTexts texts{_points_to_json(stored->first), _points_to_json(stored->second)};
            if (texts.upper != upper_text || texts.lower != lower_text) {
                rewrites.push_back({id, std::move(texts)});
            }
        }
    }
    if (!opening_notes_.read_only) {
        Statement update(db, kUpdateCoordinates);
        for (const Rewrite &rewrite : rewrites) {
            update.bind_text(1, rewrite.texts.upper);
            update.bind_text(2, rewrite.texts.lower);
            update.bind_int64(3, rewrite.id);
            update.step();
            update.reset();
        }
    }
    opening_notes_.unnormalizable_names = _names_of(unnormalizable_ids);
    transaction.commit();
}

std::vector<std::string> AirfoilDatabase::_names_of(const std::vector<std::int64_t> &ids) {
    std::vector<std::string> names;
    Statement select(open_connection(), kGetNameById);
    for (const std::int64_t id : ids) {
        select.bind_int64(1, id);
        if (select.step()) {
            names.push_back(select.column_text(0));
        }
        select.reset();
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The single-statement writes below run in SQLite's autocommit mode: each is its own
// transaction, committed when it succeeds and rolled back whole when it fails.

void AirfoilDatabase::add_profile(const std::string &name, const std::vector<Point> &upper,
                                  const std::vector<Point> &lower) {
    const CoordinateTexts texts = texts_for_writing(upper, lower);
    Statement insert(open_connection(), kInsertProfile);
    insert.bind_text(1, trimmed_name(name));
    insert.bind_text(2, texts.upper);
    insert.bind_text(3, texts.lower);
    insert.step();
}

void AirfoilDatabase::update_profile(std::int64_t profile_id, const std::string &name,
                                     const std::vector<Point> &upper, const std::vector<Point> &lower) {
    const CoordinateTexts texts = texts_for_writing(upper, lower);
    Statement update(open_connection(), kUpdateProfile);
    update.bind_text(1, trimmed_name(name));
    update.bind_text(2, texts.upper);
    update.bind_text(3, texts.lower);
    update.bind_int64(4, profile_id);
    update.step();
}

void AirfoilDatabase::delete_profile(std::int64_t profile_id) {
    Statement remove(open_connection(), kDeleteProfile);
    remove.bind_int64(1, profile_id);
    remove.step();
}

std::vector<AirfoilProfile> AirfoilDatabase::list_profiles() {
    Statement select(open_connection(), kListProfiles);
    std::vector<AirfoilProfile> profiles;
    while (select.step()) {
        profiles.push_back(read_profile_row(select));
    }
    return profiles;
}

std::optional<AirfoilProfile> AirfoilDatabase::get_profile_by_id(std::int64_t profile_id) {
    Statement select(open_connection(), kGetProfileById);
    select.bind_int64(1, profile_id);
    if (!select.step()) {
        return std::nullopt;
    }
    return read_profile_row(select);
}

void AirfoilDatabase::close() {
    if (connection_ != nullptr) {
        sqlite3_close_v2(connection_);
        connection_ = nullptr;
    }
}

sqlite3 *AirfoilDatabase::open_connection() const {
    if (connection_ == nullptr) {
        throw DatabaseError("Baza danych profili jest zamknieta.");
    }
    return connection_;
}

} // namespace velmora
