/*
 * Checks read_file_bytes and write_file_atomically against real files in a temporary folder. Every
 * failure must surface as a FileIoError whose message has a header line, the path on its own line,
 * then a Polish reason, and never the system's English error text. The write tests also check that
 * the target is replaced whole, that its mode bits and symbolic links survive, that refused
 * targets are left untouched, and that a failed write leaves the old content and no temporary
 * file. Most tests build a case table and run each case under SCOPED_TRACE.
 */
#include "file_io.h"
#include "test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

namespace fs = std::filesystem;

// Masks off the file-type bits and keeps permissions plus setuid, setgid and sticky. A failed stat
// is reported but still returns the zeroed mode 0.
unsigned mode_of(const fs::path &path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

void set_mode(const fs::path &path, unsigned mode) {
    // An ASSERT in a void helper returns only from the helper, so the calling test carries on
    // after a failed chmod.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// The message of the FileIoError that `action` throws, or a test failure.
template <typename Action> std::string file_error_of(Action action) {
    try {
        action();
    } catch (const FileIoError &error) {
        return error.what();
    }
    // Reached only when action returned normally. Exceptions of any other type pass straight
    // through to the test.
    ADD_FAILURE() << "no FileIoError";
    // The empty message makes the caller's HasSubstr checks fail as well.
    return {};
}

// The system's own English texts never reach the user.
const auto kNoSystemText = Not(::testing::AnyOf(HasSubstr("No such file"), HasSubstr("Permission denied"),
                                                HasSubstr("Is a directory"), HasSubstr("File too large")));

TEST(ReadFileBytes, OnlyRegularFilesAreReadAndNothingWaits) {
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); // opening it for reading would wait for a writer
    // 11 bytes, so that a limit of 10 rejects the file and 11 accepts it.
    test::write_file(dir / "big.dat", std::string(11, 'x'));
    const struct {
        fs::path path;
        std::uintmax_t limit;
        const char *reason;
    } cases[] = {
        {dir / "nope.dat", kNoSizeLimit, "nie istnieje"},
        {dir / "folder", kNoSizeLimit, "To jest folder"},
        {dir / "fifo", kNoSizeLimit, "To nie jest zwykly plik"},
        {"/dev/zero", kNoSizeLimit, "To nie jest zwykly plik"}, // would fill the memory
        {dir / "big.dat", 10, "Plik jest za duzy: ma 11 bajtow"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string message = file_error_of([&] { read_file_bytes(c.path, c.limit); });
        // The path sits between two newlines, so the reason always starts on a line of its own.
        EXPECT_THAT(message, HasSubstr("Nie udalo sie odczytac pliku:\n" + c.path.string() + "\n"));
        EXPECT_THAT(message, HasSubstr(c.reason));
        EXPECT_THAT(message, kNoSystemText);
    }
    // A limit equal to the file's size is accepted: the bound is inclusive.
    EXPECT_EQ(read_file_bytes(dir / "big.dat", 11), std::string(11, 'x'));
    EXPECT_EQ(read_file_bytes(dir / "big.dat"), std::string(11, 'x'));
}

TEST(WriteFileAtomically, ReplacesWholeFileAndLeavesNoTemporary) {
    test::TempDir dir;
    const auto target = dir / "out.txt";
    // The second, shorter content would leave the tail ", longer" behind if the file were
    // overwritten in place rather than replaced.
    write_file_atomically(target, "first version, longer\n");
    write_file_atomically(target, "second\n");
    EXPECT_EQ(test::read_file(target), "second\n");
    // Exactly one entry: no temporary file is left beside the target.
    EXPECT_THAT(test::list_directory(dir.path()), ElementsAre("out.txt"));

    // A long name cannot push the temporary name past the file system's limit.
    const auto long_target = dir / (std::string(250, 'w') + ".dat");
    // 250 characters plus ".dat" is 254, just under the usual 255-byte name limit, so a temporary
    // named by appending to the target's name would not fit.
    write_file_atomically(long_target, "long name\n");
    EXPECT_EQ(test::read_file(long_target), "long name\n");
}

TEST(WriteFileAtomically, NewFilesTakeTheUmaskAndReplacedFilesKeepTheirBits) {
    test::TempDir dir;
    // The umask is set only around the call and restored at once, so later tests keep the
    // process's own. 0666 masked by 022 gives the expected 0644.
    const mode_t old_umask = ::umask(022);
    write_file_atomically(dir / "new.txt", "x");
    ::umask(old_umask);
    EXPECT_EQ(mode_of(dir / "new.txt"), 0644u);

    // 0200 is write-only for the owner; the target's mode is restored to 0600 before reading so
    // the test itself can read the file back.
    for (const unsigned mode : {0600u, 0640u, 0664u, 0200u}) {
        SCOPED_TRACE(mode);
        const auto target = dir / "kept.txt";
        test::write_file(target, "old");
        set_mode(target, mode);
        write_file_atomically(target, "new");
        EXPECT_EQ(mode_of(target), mode);
        set_mode(target, 0600);
        EXPECT_EQ(test::read_file(target), "new");
        // Removed so that each mode starts from a freshly written file.
        fs::remove(target);
    }
}

TEST(WriteFileAtomically, ASymbolicLinkIsWrittenThroughAndStays) {
    test::TempDir dir;
    fs::create_directory(dir / "real");
    test::write_file(dir / "real" / "profile.dat", "old");
    // A relative link to a relative link: each is read from its own folder.
    fs::create_symlink("real/profile.dat", dir / "first");
    fs::create_symlink(dir / "first", dir / "second");
    fs::create_symlink("real/missing.dat", dir / "dangling");

    // Two levels of links are followed to the real file, yet both links remain links after the
    // write.
    write_file_atomically(dir / "second", "new");
    EXPECT_TRUE(fs::is_symlink(dir / "second"));
    EXPECT_TRUE(fs::is_symlink(dir / "first"));
    EXPECT_EQ(test::read_file(dir / "real" / "profile.dat"), "new");

    // A dangling link is also written through: the missing target is created inside real.
    write_file_atomically(dir / "dangling", "made");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
    EXPECT_EQ(test::read_file(dir / "real" / "missing.dat"), "made");
    // real holds only the two targets, so no temporary is left in the target's folder either.
    EXPECT_THAT(test::list_directory(dir / "real"), ElementsAre("missing.dat", "profile.dat"));

    fs::create_symlink("loop_b", dir / "loop_a");
    fs::create_symlink("loop_a", dir / "loop_b");
    // Two links pointing at each other never resolve, and that must end in a FileIoError.
    EXPECT_THROW(write_file_atomically(dir / "loop_a", "x"), FileIoError);
}

// Refused before anything is written: the target and its folder stay exactly as they were.
TEST(WriteFileAtomically, TargetsThatCannotBeReplacedAreRefused) {
    test::TempDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    test::write_file(dir / "locked.txt", "kept");
    set_mode(dir / "locked.txt", 0444); // no write bit: refused for root too
    const struct {
        fs::path path;
        const char *reason;
    } cases[] = {
        {dir / "locked.txt", "Plik jest tylko do odczytu, wiec nie zostal zastapiony."},
        {dir / "folder", "To jest folder"},
        {dir / "fifo", "To nie jest zwykly plik"},
        {dir / "missing" / "out.txt", "Plik lub folder nie istnieje."},
    };
    // Snapshot of the folder, compared after every refusal to show nothing was created or left
    // behind.
    const auto before = test::list_directory(dir.path());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const std::string message = file_error_of([&] { write_file_atomically(c.path, "new"); });
        // The reason follows the path line directly, with nothing between them.
        EXPECT_THAT(message, HasSubstr("Nie udalo sie zapisac pliku:\n" + c.path.string() + "\n" + c.reason));
        EXPECT_THAT(message, kNoSystemText);
    }
    EXPECT_EQ(test::list_directory(dir.path()), before);
    EXPECT_EQ(test::read_file(dir / "locked.txt"), "kept");
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

TEST(WriteFileAtomically, AFolderTheUserCannotWriteIsTold) {
    // Permission bits do not stop root, so this check can only run for another user.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    test::TempDir dir;
    set_mode(dir.path(), 0555);
    const std::string message = file_error_of([&] { write_file_atomically(dir / "out.txt", "x"); });
    // Write access comes back before the checks, so the temporary folder can still be cleaned up.
    set_mode(dir.path(), 0755);
    EXPECT_THAT(message, HasSubstr("Brak uprawnien do pliku lub folderu."));
    // The refused write left no temporary file in the folder.
    EXPECT_TRUE(test::list_directory(dir.path()).empty());
}

// A write that fails half-way, as on a full disk: the file-size limit makes the system refuse
// the bytes past it.
TEST(WriteFileAtomically, AFailedWriteKeepsTheTargetAndLeavesNoTemporary) {
    test::TempDir dir;
    const auto target = dir / "out.txt";
    test::write_file(target, "old content");

    rlimit old_limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    // Only the soft limit is lowered: 4096 bytes, far below the 100000 being written.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message =
        file_error_of([&] { write_file_atomically(target, std::string(100000, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_THAT(message,
                HasSubstr("Nie udalo sie zapisac pliku:\n" + target.string() + "\nBlad systemu plikow: "));
    EXPECT_EQ(test::read_file(target), "old content");
    EXPECT_THAT(test::list_directory(dir.path()), ElementsAre("out.txt"));
}

} // namespace
