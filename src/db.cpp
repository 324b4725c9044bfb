#include "db.h"

#include "text/unicode_text.h"

#include <sqlite3.h>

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

// What SQLite says when a row would take a name that another row holds. Other UNIQUE
// constraints (a table made elsewhere may carry more) are ordinary database failures.
constexpr std::string_view kNameUniqueViolation = "UNIQUE constraint failed: profiles.name";

// As long as another program holds a lock on the file, SQLite retries for this long.
constexpr int kBusyTimeoutMs = 5000;

[[noreturn]] void throw_last_error(sqlite3 *db) {
    const char *message = sqlite3_errmsg(db);
    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_UNIQUE && message == kNameUniqueViolation) {
        throw ProfileNameConflictError();
    }
    throw DatabaseError(message);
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

std::vector<Point> read_surface(const std::string &text, std::int64_t id, const char *surface) {
    try {
        return _points_from_json(text);
    } catch (const CoordinateTextError &error) {
        throw CoordinateTextError("Nie mozna odczytac wspolrzednych profilu o id " + std::to_string(id) +
                                  " (" + surface + "). " + error.what());
    }
}

constexpr const char *kUpperSurface = "gorna powierzchnia";
constexpr const char *kLowerSurface = "dolna powierzchnia";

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

CoordinateTexts normalized_texts(const std::vector<Point> &upper, const std::vector<Point> &lower) {
    const auto [new_upper, new_lower] = _normalize_for_dat_standard(upper, lower);
    return {_points_to_json(new_upper), _points_to_json(new_lower)};
}

// The same white space as every other text of the program is trimmed of, Unicode's included.
std::string trimmed_name(const std::string &name) {
    return std::string(trim_unicode(name));
}

} // namespace

AirfoilDatabase::AirfoilDatabase(std::filesystem::path db_path) : db_path_(std::move(db_path)) {
    const std::u8string utf8_path = db_path_.u8string();
    const int rc = sqlite3_open_v2(reinterpret_cast<const char *>(utf8_path.c_str()), &connection_,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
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
// read rolls the whole pass back. A row whose texts are already normalised is not rewritten,
// so a library in normal form opens without writing to the file.
void AirfoilDatabase::_normalize_existing_profiles() {
    sqlite3 *db = open_connection();
    struct Rewrite {
        std::int64_t id;
        CoordinateTexts texts;
    };
    Transaction transaction(db);
    std::vector<Rewrite> rewrites;
    {
        // The rows are all read before any is written, so that no UPDATE runs while the
        // SELECT still walks the table.
        Statement select(db, kSelectAllCoordinates);
        while (select.step()) {
            const std::int64_t id = select.column_int64(0);
            const std::string upper_text = select.column_text(1);
            const std::string lower_text = select.column_text(2);
            CoordinateTexts texts = normalized_texts(read_surface(upper_text, id, kUpperSurface),
                                                     read_surface(lower_text, id, kLowerSurface));
            if (texts.upper != upper_text || texts.lower != lower_text) {
                rewrites.push_back({id, std::move(texts)});
            }
        }
    }
    Statement update(db, kUpdateCoordinates);
    for (const Rewrite &rewrite : rewrites) {
        update.bind_text(1, rewrite.texts.upper);
        update.bind_text(2, rewrite.texts.lower);
        update.bind_int64(3, rewrite.id);
        update.step();
        update.reset();
    }
    transaction.commit();
}

// The single-statement writes below run in SQLite's autocommit mode: each is its own
// transaction, committed when it succeeds and rolled back whole when it fails.

void AirfoilDatabase::add_profile(const std::string &name, const std::vector<Point> &upper,
                                  const std::vector<Point> &lower) {
    const CoordinateTexts texts = normalized_texts(upper, lower);
    Statement insert(open_connection(), kInsertProfile);
    insert.bind_text(1, trimmed_name(name));
    insert.bind_text(2, texts.upper);
    insert.bind_text(3, texts.lower);
    insert.step();
}

void AirfoilDatabase::update_profile(std::int64_t profile_id, const std::string &name,
                                     const std::vector<Point> &upper, const std::vector<Point> &lower) {
    const CoordinateTexts texts = normalized_texts(upper, lower);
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
