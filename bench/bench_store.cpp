// The profile store on a library of 10,000 profiles of 200 points each: the first opening of a
// library that is not yet normalised (every row is read, normalised and rewritten), a second
// opening of the same library once normalised (every row is read and normalised, none is
// written), and list_profiles. Beside each, SQLite alone runs the same statements on the same
// rows without parsing, normalising or formatting anything, so the store's own share shows, and
// the bare baseline that the store is held to: the same SQLite scan with a plain JSON parse of
// every row (std::from_chars, no library), on one thread. The openings also report their peak
// resident memory (in a process of its own) against the size of the coordinate texts.
// After the runs, the ratios to the baselines are printed with their goals.
//
// The library file is built once per run (about 80 MB) and removed at the end.

#include "bench_ratios.h"
#include "db.h"

#include <sqlite3.h>

#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kProfileCount = 10000;
constexpr int kPointsPerSurface = 100;

// The statements that the store sends, repeated here for the SQLite-only runs.
constexpr const char *kSelectAllCoordinates = "SELECT id, upper_coords, lower_coords FROM profiles";
constexpr const char *kUpdateCoordinates =
    "UPDATE profiles SET upper_coords = ?, lower_coords = ? WHERE id = ?";
constexpr const char *kListProfiles =
    "SELECT id, name, upper_coords, lower_coords FROM profiles ORDER BY name";
constexpr const char *kInsertProfile =
    "INSERT INTO profiles (name, upper_coords, lower_coords) VALUES (?, ?, ?)";

void check(int rc, sqlite3 *db) {
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        throw std::runtime_error(sqlite3_errmsg(db));
    }
}

struct Connection {
    explicit Connection(const fs::path &path) { check(sqlite3_open(path.c_str(), &db), db); }
    ~Connection() { sqlite3_close(db); }
    void exec(const char *sql) { check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db); }
    sqlite3 *db = nullptr;
};

struct Statement {
    Statement(sqlite3 *db, const char *sql) : db(db) {
        check(sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), db);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    bool step() {
        const int rc = sqlite3_step(stmt);
        check(rc, db);
        return rc == SQLITE_ROW;
    }
    void bind_text(int index, const std::string &text) {
        sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    std::string column_text(int index) const {
        return {reinterpret_cast<const char *>(sqlite3_column_text(stmt, index)),
                static_cast<std::size_t>(sqlite3_column_bytes(stmt, index))};
    }
    sqlite3 *db;
    sqlite3_stmt *stmt = nullptr;
};

// A cambered, thick profile as a user imports it: a chord of about 150 units, turned by a few
// degrees and moved away from the origin, so that normalising changes every number.
std::pair<std::vector<velmora::Point>, std::vector<velmora::Point>>
make_raw_profile(std::mt19937_64 &random) {
    std::uniform_real_distribution<double> thickness(0.06, 0.18), camber(0.0, 0.06), chord(120.0, 180.0),
        angle(-0.08, 0.08), offset(-50.0, 50.0);
    const double t = thickness(random), m = camber(random), c = chord(random), a = angle(random);
    const double ox = offset(random), oy = offset(random);
    auto place = [&](double x, double y) {
        return velmora::Point{ox + c * (x * std::cos(a) - y * std::sin(a)),
                              oy + c * (x * std::sin(a) + y * std::cos(a))};
    };
    std::vector<velmora::Point> upper, lower;
    for (int i = 0; i < kPointsPerSurface; ++i) {
        const double s = static_cast<double>(i) / (kPointsPerSurface - 1);
        const double x = 0.5 * (1.0 - std::cos(std::numbers::pi * s));
        const double half =
            5.0 * t * (0.2969 * std::sqrt(x) - 0.126 * x - 0.3516 * x * x + 0.2843 * x * x * x);
        const double mean_line = m * (x < 0.4 ? (0.8 * x - x * x) / 0.16 : (0.2 + 0.8 * x - x * x) / 0.36);
        lower.push_back(place(x, mean_line - half));
        upper.insert(upper.begin(), place(x, mean_line + half));
    }
    return {upper, lower};
}

struct CoordinateRow {
    std::int64_t id;
    std::string upper;
    std::string lower;
};

// The two library files of the run and the normalised texts of every row.
class Library {
public:
    static Library &get() {
        static Library library;
        return library;
    }
    ~Library() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir = fs::temp_directory_path() / ("velmora-bench-store-" + std::to_string(::getpid()));
    fs::path raw = dir / "raw.sqlite";               // as imported, not normalised
    fs::path normalised = dir / "normalised.sqlite"; // after one opening
    fs::path work = dir / "work.sqlite";             // a fresh copy of raw for each rewriting run
    std::vector<CoordinateRow> normalised_rows;      // what the first opening writes, by row
    double coordinate_text_bytes = 0;                // of every row, normalised

    void copy_raw_to_work() const { fs::copy_file(raw, work, fs::copy_options::overwrite_existing); }

private:
    Library() {
        fs::create_directories(dir);
        velmora::AirfoilDatabase(raw).close(); // the store's own schema
        {
            Connection connection(raw);
            connection.exec("BEGIN");
            Statement insert(connection.db, kInsertProfile);
            std::mt19937_64 random(42);
            for (int i = 0; i < kProfileCount; ++i) {
                const auto [upper, lower] = make_raw_profile(random);
                insert.bind_text(1, "Profile " + std::to_string(random() % 1000000000) + "-" +
                                        std::to_string(i));
                insert.bind_text(2, velmora::_points_to_json(upper));
                insert.bind_text(3, velmora::_points_to_json(lower));
                insert.step();
                sqlite3_reset(insert.stmt);
            }
            connection.exec("COMMIT");
        }
        fs::copy_file(raw, normalised);
        velmora::AirfoilDatabase(normalised).close();
        Connection connection(normalised);
        Statement select(connection.db, kSelectAllCoordinates);
        while (select.step()) {
            normalised_rows.push_back(
                {sqlite3_column_int64(select.stmt, 0), select.column_text(1), select.column_text(2)});
            coordinate_text_bytes += static_cast<double>(normalised_rows.back().upper.size() +
                                                         normalised_rows.back().lower.size());
        }
    }
};

// One line of /proc/self/status, in bytes ("VmRSS", "VmHWM").
double status_bytes(const std::string &key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) {
            return std::stod(line.substr(key.size() + 1)) * 1024.0;
        }
    }
    return 0.0;
}

// The peak resident memory that opening the library adds to what a fresh process holds: this
// program started again just to open it (a process that has run the other benchmarks reuses
// memory it already holds, and its peak would show nothing).
double peak_memory_of_opening(const fs::path &library) {
    const std::string command =
        fs::read_symlink("/proc/self/exe").string() + " --open-and-report-peak '" + library.string() + "'";
    FILE *child = ::popen(command.c_str(), "r");
    double peak = 0.0;
    if (child == nullptr || std::fscanf(child, "%lf", &peak) != 1) {
        peak = 0.0;
    }
    if (child != nullptr) {
        ::pclose(child);
    }
    return peak;
}

void set_memory_counters(benchmark::State &state, double peak_bytes) {
    const double text_bytes = Library::get().coordinate_text_bytes;
    state.counters["peak_MB"] = peak_bytes / 1e6;
    state.counters["coord_text_MB"] = text_bytes / 1e6;
    state.counters["peak_per_text"] = peak_bytes / text_bytes;
}

// The plain parse of a coordinate text that a program knowing its shape would write without any
// library: brackets, commas and white space checked, numbers read by std::from_chars.
std::vector<velmora::Point> bare_parse(std::string_view text) {
    std::vector<velmora::Point> points;
    const char *p = text.data();
    const char *const end = p + text.size();
    const auto skip_space = [&] {
        while (p < end && (*p == ' ' || *p == '\n' || *p == '\t' || *p == '\r')) {
            ++p;
        }
    };
    const auto expect = [&](char c) {
        skip_space();
        if (p == end || *p != c) {
            throw std::runtime_error("not a coordinate text");
        }
        ++p;
    };
    const auto number = [&] {
        skip_space();
        double value = 0.0;
        const auto result = std::from_chars(p, end, value);
        if (result.ec != std::errc{}) {
            throw std::runtime_error("not a number");
        }
        p = result.ptr;
        return value;
    };
    expect('[');
    skip_space();
    if (p != end && *p == ']') {
        return points;
    }
    for (;;) {
        expect('[');
        const double x = number();
        expect(',');
        const double y = number();
        expect(']');
        points.push_back({x, y});
        skip_space();
        if (p != end && *p == ',') {
            ++p;
            continue;
        }
        expect(']');
        return points;
    }
}

std::string_view column_view(sqlite3_stmt *statement, int index) {
    return {reinterpret_cast<const char *>(sqlite3_column_text(statement, index)),
            static_cast<std::size_t>(sqlite3_column_bytes(statement, index))};
}

void set_counters(benchmark::State &state, const fs::path &file) {
    state.SetItemsProcessed(state.iterations() * kProfileCount);
    state.counters["profiles"] = kProfileCount;
    state.counters["points"] = static_cast<double>(kProfileCount) * 2 * kPointsPerSurface;
    state.counters["file_MB"] = static_cast<double>(fs::file_size(file)) / 1e6;
}

// ---- first opening: read, normalise and rewrite every row --------------------------------------

void BM_StoreFirstOpening(benchmark::State &state) {
    const Library &library = Library::get();
    for (auto _ : state) {
        state.PauseTiming();
        library.copy_raw_to_work();
        state.ResumeTiming();
        velmora::AirfoilDatabase(library.work).close();
    }
    set_counters(state, library.work);
    library.copy_raw_to_work();
    set_memory_counters(state, peak_memory_of_opening(library.work));
}
BENCHMARK(BM_StoreFirstOpening)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The same file work without the store: read every row, write the normalised texts back, one
// transaction.
void BM_SqliteReadAndRewriteAllRows(benchmark::State &state) {
    const Library &library = Library::get();
    for (auto _ : state) {
        state.PauseTiming();
        library.copy_raw_to_work();
        state.ResumeTiming();
        Connection connection(library.work);
        connection.exec("BEGIN");
        std::vector<CoordinateRow> rows;
        {
            Statement select(connection.db, kSelectAllCoordinates);
            while (select.step()) {
                rows.push_back(
                    {sqlite3_column_int64(select.stmt, 0), select.column_text(1), select.column_text(2)});
            }
        }
        Statement update(connection.db, kUpdateCoordinates);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const CoordinateRow &row = library.normalised_rows[i];
            update.bind_text(1, row.upper);
            update.bind_text(2, row.lower);
            sqlite3_bind_int64(update.stmt, 3, row.id);
            update.step();
            sqlite3_reset(update.stmt);
        }
        connection.exec("COMMIT");
    }
    set_counters(state, library.work);
}
BENCHMARK(BM_SqliteReadAndRewriteAllRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// ---- second opening: read and normalise every row, nothing to write --------------------------------

void BM_StoreSecondOpening(benchmark::State &state) {
    const Library &library = Library::get();
    for (auto _ : state) {
        velmora::AirfoilDatabase(library.normalised).close();
    }
    set_counters(state, library.normalised);
    set_memory_counters(state, peak_memory_of_opening(library.normalised));
}
BENCHMARK(BM_StoreSecondOpening)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_SqliteReadAllRows(benchmark::State &state) {
    const Library &library = Library::get();
    for (auto _ : state) {
        Connection connection(library.normalised);
        connection.exec("BEGIN");
        Statement select(connection.db, kSelectAllCoordinates);
        std::size_t bytes = 0;
        while (select.step()) {
            bytes += select.column_text(1).size() + select.column_text(2).size();
        }
        benchmark::DoNotOptimize(bytes);
        connection.exec("COMMIT");
    }
    set_counters(state, library.normalised);
}
BENCHMARK(BM_SqliteReadAllRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The bare baseline: the same scan, every coordinate text parsed into points.
void BM_BareScanAndParse(benchmark::State &state) {
    const Library &library = Library::get();
    for (auto _ : state) {
        Connection connection(library.normalised);
        connection.exec("BEGIN");
        Statement select(connection.db, kSelectAllCoordinates);
        std::size_t points = 0;
        while (select.step()) {
            points += bare_parse(column_view(select.stmt, 1)).size();
            points += bare_parse(column_view(select.stmt, 2)).size();
        }
        benchmark::DoNotOptimize(points);
        connection.exec("COMMIT");
    }
    set_counters(state, library.normalised);
}
BENCHMARK(BM_BareScanAndParse)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// ---- list_profiles: every row read and parsed, ordered by name -------------------------------------

void BM_StoreListProfiles(benchmark::State &state) {
    const Library &library = Library::get();
    velmora::AirfoilDatabase db(library.normalised);
    for (auto _ : state) {
        const auto profiles = db.list_profiles();
        benchmark::DoNotOptimize(profiles.data());
    }
    set_counters(state, library.normalised);
}
BENCHMARK(BM_StoreListProfiles)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void BM_SqliteListRows(benchmark::State &state) {
    const Library &library = Library::get();
    Connection connection(library.normalised);
    for (auto _ : state) {
        Statement select(connection.db, kListProfiles);
        std::vector<CoordinateRow> rows;
        std::vector<std::string> names;
        while (select.step()) {
            names.push_back(select.column_text(1));
            rows.push_back(
                {sqlite3_column_int64(select.stmt, 0), select.column_text(2), select.column_text(3)});
        }
        benchmark::DoNotOptimize(rows.data());
    }
    set_counters(state, library.normalised);
}
BENCHMARK(BM_SqliteListRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--open-and-report-peak") {
        const double before = status_bytes("VmRSS");
        velmora::AirfoilDatabase(argv[2]).close();
        std::printf("%.0f\n", status_bytes("VmHWM") - before);
        return 0;
    }
    return velmora::bench::run_with_ratios(
        argc, argv,
        {{"second opening / SQLite scan + bare parse", "BM_StoreSecondOpening", "BM_BareScanAndParse", 1.3},
         {"first opening / SQLite read + rewrite", "BM_StoreFirstOpening", "BM_SqliteReadAndRewriteAllRows",
          1.5},
         {"list_profiles / SQLite scan + bare parse", "BM_StoreListProfiles", "BM_BareScanAndParse", 0.6}});
}
