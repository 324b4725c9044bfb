#include "db.h"

#include "batch_runner.h"

#include "text/shortest_number.h"
#include "text/unicode_text.h"

#include <sqlite3.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <deque>
#include <exception>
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
constexpr const char *kSelectAllProfiles = "SELECT id, name, upper_coords, lower_coords FROM profiles";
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
    bool column_is_text(int index) const { return sqlite3_column_type(stmt_, index) == SQLITE_TEXT; }
    std::string column_text(int index) const { return std::string(column_view(index)); }
    // The column's text where SQLite holds it: valid until the statement steps again.
    std::string_view column_view(int index) const {
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, index));
        if (text == nullptr) {
            return {};
        }
        return {text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index))};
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

std::vector<Point> read_surface(std::string_view text, std::int64_t id, const char *surface) {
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
    profile.upper = read_surface(row.column_view(2), *profile.id, kUpperSurface);
    profile.lower = read_surface(row.column_view(3), *profile.id, kLowerSurface);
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

// The opening pass, a batch of rows at a time: each row is read, brought to its stored form
// and kept for rewriting when its texts change.
constexpr std::size_t kRowsPerOpeningBatch = 64;

struct StoredRow {
    std::int64_t id;
    std::string upper_text;
    std::string lower_text;
};

struct Rewrite {
    std::int64_t id;
    CoordinateTexts texts;
};

struct OpeningBatch {
    std::vector<StoredRow> rows;
    std::vector<Rewrite> rewrites;
    std::vector<std::int64_t> unnormalizable_ids;
    std::exception_ptr failure; // the first row of the batch that could not be read
};

void normalise_opening_batch(OpeningBatch &batch) {
    // New texts are written into reused buffers and kept at their exact size: the first opening
    // of a large library holds every row's new texts at once.
    std::string upper_form;
    std::string lower_form;
    try {
        for (const StoredRow &row : batch.rows) {
            const auto stored = stored_form_at_opening(read_surface(row.upper_text, row.id, kUpperSurface),
                                                       read_surface(row.lower_text, row.id, kLowerSurface));
            if (!stored) {
                batch.unnormalizable_ids.push_back(row.id);
                continue;
            }
            if (!_is_points_json(row.upper_text, stored->first) ||
                !_is_points_json(row.lower_text, stored->second)) {
                upper_form.clear();
                lower_form.clear();
                _append_points_json(upper_form, stored->first);
                _append_points_json(lower_form, stored->second);
                batch.rewrites.push_back({row.id, {upper_form, lower_form}});
            }
        }
    } catch (...) {
        batch.failure = std::current_exception();
    }
    batch.rows = {}; // the texts read are no longer needed
}

void throw_first_failure(const std::deque<OpeningBatch> &batches) {
    for (const OpeningBatch &batch : batches) {
        if (batch.failure) {
            std::rethrow_exception(batch.failure);
        }
    }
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
        _names_compare_as_utf8_bytes = _database_encoding_is_utf8();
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
    Transaction transaction(db);
    std::vector<Rewrite> rewrites;
    std::vector<std::int64_t> unnormalizable_ids;
    {
        // The rows are all read before any is written, so that no UPDATE runs while the
        // SELECT still walks the table. While SQLite reads on, other threads read and
        // normalise the rows already read, in batches; the outcome is taken batch by batch in
        // the order of the rows, as if one thread had done it all.
        BatchRunner<OpeningBatch> runner(normalise_opening_batch,
                                         BatchRunner<OpeningBatch>::workers_for_this_machine());
        Statement select(db, kSelectAllCoordinates);
        OpeningBatch batch;
        try {
            while (select.step()) {
                batch.rows.push_back({select.column_int64(0), std::string(select.column_view(1)),
                                      std::string(select.column_view(2))});
                if (batch.rows.size() == kRowsPerOpeningBatch) {
                    runner.submit(std::move(batch));
                    batch = OpeningBatch{};
                }
            }
        } catch (const DatabaseError &) {
            // A row that could not be read before this one fails the opening first, as it would
            // have without the threads.
            throw_first_failure(runner.finish());
            throw;
        }
        runner.submit(std::move(batch));
        std::deque<OpeningBatch> done = runner.finish();
        throw_first_failure(done);
        for (OpeningBatch &finished : done) {
            rewrites.insert(rewrites.end(), std::make_move_iterator(finished.rewrites.begin()),
                            std::make_move_iterator(finished.rewrites.end()));
            unnormalizable_ids.insert(unnormalizable_ids.end(), finished.unnormalizable_ids.begin(),
                                      finished.unnormalizable_ids.end());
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

// The rows are read in the table's own order and sorted by name here: the same list as reading
// them through the index of names, without a look-up in the table for every row. Names are
// compared byte by byte, a shorter name before a longer one that starts with it, as SQLite's
// default collation does on UTF-8 text. When a row cannot be read, or a name is not text or not
// unique (a table made elsewhere), or the file keeps its text as UTF-16, the rows are read again in the order
// of their names, so that the outcome is exactly that of the plain reading, failure included.
std::vector<AirfoilProfile> AirfoilDatabase::list_profiles() {
    if (!_names_compare_as_utf8_bytes) {
        return _list_profiles_by_name();
    }
    std::vector<AirfoilProfile> profiles;
    {
        Statement select(open_connection(), kSelectAllProfiles);
        while (select.step()) {
            if (!select.column_is_text(1)) {
                return _list_profiles_by_name();
            }
            try {
                profiles.push_back(read_profile_row(select));
            } catch (const CoordinateTextError &) {
                return _list_profiles_by_name();
            }
        }
    }
    const auto by_name = [](const AirfoilProfile &a, const AirfoilProfile &b) { return a.name < b.name; };
    std::sort(profiles.begin(), profiles.end(), by_name);
    const auto same_name = [](const AirfoilProfile &a, const AirfoilProfile &b) { return a.name == b.name; };
    if (std::adjacent_find(profiles.begin(), profiles.end(), same_name) != profiles.end()) {
        return _list_profiles_by_name();
    }
    return profiles;
}

// A file made elsewhere may keep its text as UTF-16, whose byte order of names is not UTF-8's.
bool AirfoilDatabase::_database_encoding_is_utf8() {
    Statement pragma(open_connection(), "PRAGMA encoding");
    return pragma.step() && pragma.column_view(0) == "UTF-8";
}

std::vector<AirfoilProfile> AirfoilDatabase::_list_profiles_by_name() {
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
